#pragma once
// The document as JSON: the one stable form in which tests, tools and users read a drawing
// (docs/document-json.md describes every field). Numbers are written in their shortest form
// that reads back to the same 64-bit value; texts are always valid JSON strings.
#include <functional>
#include <string>
#include <string_view>

#include "drawing/model/document.h"

namespace vx::drawing {

// The whole document: layers, palette, settings, entities and (when there are any) blocks.
std::string DocumentJson(const Document& doc);

// The same text given to `sink` piece by piece as it is made (the pieces joined are
// DocumentJson's text), for outputs that need not hold it whole.
using JsonSink = std::function<void(std::string_view)>;
void WriteDocumentJson(const Document& doc, const JsonSink& sink);

// One text as a JSON string literal, quotes included. Valid UTF-8 passes through; control
// characters and bytes that are no valid UTF-8 become escapes (a stray byte b as \u00bb).
std::string JsonString(std::string_view text);
void AppendJsonString(std::string& out, std::string_view text);

// One number in shortest round-trip form; a non-finite value (which the engine never stores,
// but a damaged file may carry) is written as null so that the output stays valid JSON.
std::string JsonNumber(double value);
void AppendJsonNumber(std::string& out, double value);

}  // namespace vx::drawing
