#pragma once
/// \file
/// The default template store: a library of named templates read from one text file of
/// [NAME] sections or from a folder of NAME.tpl files. Names are looked up upper-cased; a name
/// the library does not hold answers with the empty text, as a template store must. A line
/// whose first character that is no blank is "#" is a comment and belongs to no template.
#include <map>
#include <string>

#include "platform/host.h"

namespace vx::host {

class TemplateLibrary final : public TemplateStore {
 public:
  TemplateLibrary() = default;

  /// Reads a library file or folder. Throws vx::CadError (core/error.h), whose message names
  /// the file (and line), on an unreadable file, a malformed header or a name defined twice.
  static TemplateLibrary Load(const std::string& path);
  /// Parses the text of a library file (`origin` names it in messages); throws as Load does.
  static TemplateLibrary Parse(const std::string& text, const std::string& origin);

  /// Adds (or replaces) one template; its lines may end in LF or CR LF.
  void Define(const std::string& name, const std::string& body);

  /// The template's text, its lines separated by CR LF; empty when there is no such template.
  std::string Var(const std::string& name) override;
  const std::string* Find(const std::string& name) const;

  /// The name of the template whose text this is, empty when it is none of the library's.
  std::string NameOf(const std::string& text) const;

  std::size_t size() const { return templates_.size(); }

 private:
  std::map<std::string, std::string> templates_;  ///< upper-cased name -> CR LF text
  std::map<std::string, std::string> names_;      ///< CR LF text -> first name holding it
};

/// The upper-cased form of a name (ASCII letters).
std::string UpperName(std::string_view name);

}  // namespace vx::host
