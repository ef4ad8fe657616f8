// The assignments of a face record: name=value pairs after its second comma. Every step runs
// with errors ignored; a faulty assignment never ends the job.
#include "core/failure.h"
#include "core/number_text.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

constexpr std::string_view kNameCharacters = "QWERTYUIOPASDFGHJKLZXCVBNM_";
constexpr std::string_view kValueCharacters = "0123456789.-+*/()";

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

}  // namespace

void EsportaJob::ReadAssignments(VariableSet& var_set, const std::string& text) {
  Step([&] { var_set.Add("NOME", Field(text, ",", 2)); });

  std::string rest;
  Step([&] {
    std::size_t first = text.find(',');
    std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    rest = second == std::string::npos ? std::string() : text.substr(second + 1);
  });

  // The value of the last evaluation: an assignment whose value fails to evaluate gets it.
  double value = 0;
  std::string name, value_text;
  bool value_mode = false;
  auto end_assignment = [&] {
    if (!name.empty()) {
      Step([&] { value = Evaluate(value_text); });
      Step([&] { var_set.Add(name, WriteNumber(value)); });
    }
    name.clear();
    value_text.clear();
    value_mode = false;
  };
  for (char c : rest) {
    if (c == ' ' || c == ',') {
      end_assignment();
    } else if (c == '=') {
      value_mode = true;
    } else if (IsOneOf(c, kNameCharacters)) {
      if (value_mode) end_assignment();
      name.push_back(c);
    } else if (IsOneOf(c, kValueCharacters)) {
      value_mode = true;
      value_text.push_back(c);
    } else {
      (value_mode ? value_text : name).push_back(c);
    }
  }
  end_assignment();
}

}  // namespace vx::job
