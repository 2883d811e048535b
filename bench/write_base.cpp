// Writes the generated base into a folder as the program's three files, for
// trying the real program, and timing it from outside, on a base of any size:
//   write_base FOLDER [SENTENCES [ENTRIES [VOCABULARY]]]
// The defaults are those of the benchmarks' million-sentence base.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/generated_base.h"
#include "knowledge/knowledge_files.h"

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::fprintf(stderr, "write_base: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: write_base FOLDER [SENTENCES [ENTRIES [VOCABULARY]]]\n");
    return 2;
  }
  gadak::bench::BaseShape shape;
  if (argc > 2) shape.sentences = std::strtoull(argv[2], nullptr, 10);
  shape.entries = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : shape.sentences;
  if (argc > 4) shape.vocabulary = std::strtoull(argv[4], nullptr, 10);

  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  gadak::Engine engine;
  engine.ReplaceTables(gadak::bench::GenerateBase(shape));
  const gadak::bench::FileImage image = gadak::bench::ImageOf(engine);
  const std::string* bytes[] = {&image.words, &image.sentences, &image.answers};
  for (int i = 0; i < 3; ++i) {
    if (!WriteWhole(folder / gadak::kKnowledgeFileNames[i], *bytes[i])) return 1;
  }
  std::printf("write_base: %zu words, %zu sentences, %zu entries, %zu bytes in %s\n",
              engine.slowa.size(), engine.zdania.size(), engine.odpowiedzi.size(), image.Size(),
              folder.string().c_str());
  return 0;
}
