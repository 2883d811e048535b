// Saving and loading for callers that keep no LoadedFiles between calls, as
// most tests, benchmarks and fuzz targets mean: each call starts remembering
// nothing, so no save asks a question, and a save replaces what is there as
// the first save into a new folder does.
#pragma once

#include <filesystem>

#include "engine/tables.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/loaded_files.h"
#include "knowledge/reporting.h"

namespace gadak::testing {

// A question nobody may be asked: it declines.
struct NoQuestion : Question {
  bool AskYesNo(std::string_view, std::string_view) override { return false; }
  Answer AskReplace(std::string_view, std::string_view) override { return Answer::kCancel; }
};

inline bool SaveKnowledge(const Engine& engine, const std::filesystem::path& directory,
                          Progress& progress, ErrorBox& errors,
                          FileLayer& files = DefaultFileLayer()) {
  LoadedFiles unremembered;
  NoQuestion question;
  return gadak::SaveKnowledge(engine, unremembered, directory, progress, errors, question, files);
}

inline bool LoadKnowledge(Engine& engine, const std::filesystem::path& directory,
                          Progress& progress, ErrorBox& errors,
                          FileLayer& files = DefaultFileLayer()) {
  LoadedFiles unremembered;
  return gadak::LoadKnowledge(engine, unremembered, directory, progress, errors, files);
}

}  // namespace gadak::testing
