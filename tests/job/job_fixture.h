#pragma once
// Test helpers for panel jobs: a template store and a variable set that fail on demand, a
// probe into the job object, and a runner that returns the drawing of a whole job.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "component/cad.h"
#include "core/error.h"
#include "drawing/model/document.h"
#include "drawing/engine.h"
#include "host/variable_set.h"
#include "job/esporta_job.h"

namespace vx::job {

// A template store of literal texts; asking for the name in `fail_on` fails.
class FakeTemplates final : public TemplateStore {
 public:
  std::map<std::string, std::string> texts;
  std::string fail_on;
  std::vector<std::string> asked;

  std::string Var(const std::string& name) override {
    asked.push_back(name);
    if (!fail_on.empty() && name == fail_on) Fail("template store failed on " + name);
    auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
  }
};

// The default variable set, with failures on demand: the n-th ValutaAll (from 1) fails, and
// Add fails for the name in `fail_add`.
class FakeVariables final : public VariableSet {
 public:
  host::TemplateVariables inner;
  int fail_valuta_at = 0;
  int valuta_calls = 0;
  std::string fail_add;
  std::vector<std::pair<std::string, std::string>> added;

  void Add(const std::string& name, const std::string& value) override {
    if (name == fail_add) Fail("cannot define " + name);
    added.emplace_back(name, value);
    inner.Add(name, value);
  }
  std::string Var(const std::string& name) override { return inner.Var(name); }
  std::string ValutaAll(const std::string& text) override {
    if (++valuta_calls == fail_valuta_at) Fail("evaluation failed");
    return inner.ValutaAll(text);
  }
};

class FakeEnvironment final : public Environment {
 public:
  std::shared_ptr<FakeVariables> vars = std::make_shared<FakeVariables>();
  std::shared_ptr<VariableSet> GetObject(const std::string& name) override {
    if (name != "NEWVAR") Fail("no object " + name);
    return vars;
  }
};

inline drawing::Document& ThreadDocument() {
  return dynamic_cast<drawing::EngineDocument&>(*ThreadDrawingControl().ActiveDocument()).Data();
}

// The job object bound to a prepared cad object, with its private operations at hand.
struct EsportaJobProbe {
  cad owner;
  EsportaJob job;
  FakeTemplates templates;
  FakeEnvironment environment;

  EsportaJobProbe() {
    owner.Init("", 1.0f);
    ThreadDrawingControl().ActiveDocument()->RemoveAll();
    job.Init(&environment, &templates, &owner);
    job.VarSet = environment.vars;
  }
  void Layout(float x, float y, float z) {
    job.TotX = x;
    job.TotY = y;
    job.TotZ = z;
    job.LayoutFaces(x, y, z, 100.0f, 500.0f);
  }
  float FaceX(int face, float x) { return job.FaceX(face, x); }
  float FaceY(int face, float y) { return job.FaceY(face, y); }
  void ReadOrigins(const std::string& origin) {
    templates.texts["ORIGIN"] = origin;
    job.ReadOrigins(*environment.vars);
  }
  std::int32_t JobColor(std::int32_t code) { return job.JobColor(code); }
  void Draw(int face, const std::string& record) { job.DrawOperation(face, record); }
  void Contour(int face, const std::string& text) { job.DrawContour(face, text); }
  void Assign(const std::string& working) { job.ReadAssignments(*environment.vars, working); }
  double AngleOf(double c, double s) { return job.AngleOf(c, s); }
  PointRec& Point(int i) { return job.Points.at(static_cast<std::size_t>(i)); }
  const TextList& QxList() { return job.QxList; }
  const TextList& QyList() { return job.QyList; }
  std::int32_t QxCount() { return job.QxCount; }
  std::int32_t QyCount() { return job.QyCount; }
  const std::vector<drawing::Entity>& Entities() { return ThreadDocument().entities; }
  void Marks() {
    job.DrawYMarks();
    job.DrawXMarks();
  }
  void Clear() { ThreadDrawingControl().ActiveDocument()->RemoveAll(); }
};

// A whole job through ElaboraJob with Preview false, with its drawing kept.
struct JobRun {
  FakeTemplates templates;
  FakeEnvironment environment;
  JobOutcome outcome;

  const drawing::Document& Run(const std::string& text, const std::string& file = "") {
    cad owner;
    outcome = JobOutcome{};
    outcome.keep_drawing = true;
    owner.ElaboraJob(false, text, file, nullptr, &templates, &environment, &outcome);
    EXPECT_TRUE(outcome.drawing);
    return *outcome.drawing;
  }
};

// Texts of a document with their insertion points.
struct TextSeen {
  std::string text;
  double x, y, height;
};
inline std::vector<TextSeen> TextsOf(const drawing::Document& doc) {
  std::vector<TextSeen> texts;
  for (const drawing::Entity& e : doc.entities) {
    if (const auto* t = std::get_if<drawing::TextGeom>(&e.geometry)) {
      texts.push_back({doc.TextOf(t->text), t->point.x, t->point.y, t->height});
    }
  }
  return texts;
}

template <class Geom>
std::vector<Geom> GeometriesOf(const std::vector<drawing::Entity>& entities) {
  std::vector<Geom> out;
  for (const drawing::Entity& e : entities) {
    if (const auto* g = std::get_if<Geom>(&e.geometry)) out.push_back(*g);
  }
  return out;
}

}  // namespace vx::job
