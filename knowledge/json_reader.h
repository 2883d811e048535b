// A small reader of JSON, enough for a chat export: objects, arrays,
// strings, whole numbers, true, false and null, read front to back as the
// caller walks them. It never fails loudly: anything malformed stops it, and
// every call after answers as at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gadak {

class JsonReader {
 public:
  explicit JsonReader(std::string_view json);

  // Enters the object or array that comes next; false when another value,
  // or nothing, comes.
  bool EnterObject();
  bool EnterArray();
  // Inside an object: reads the next key and its colon into `*key` (UTF-8),
  // or leaves the object at its '}' and returns false.
  bool NextKey(std::string* key);
  // Inside an array: true when another value comes; false when the array
  // ends, after leaving it.
  bool NextValue();

  // Read the value that comes next; false, the value skipped, when it is of
  // another type.
  // A string as UTF-8: escapes decoded, a surrogate pair made one character,
  // a lone surrogate or a byte that is not UTF-8 read as U+FFFD.
  // `*below_256` says whether every character of it is below U+0100.
  bool ReadString(std::string* utf8, bool* below_256);
  // A number: its whole part, saturated to the range of int64.
  bool ReadNumber(std::int64_t* number);
  bool ReadBool(bool* value);
  // Skips the value that comes next, however deep.
  void Skip();

  bool Failed() const { return failed_; }

 private:
  char Next();      // the next byte that is not white space, not taken; '\0' at the end
  char NextItem();  // as Next, past the comma between two items
  bool Fail();
  // Skips a string whose '"' was taken.
  bool SkipString();
  bool SkipScalar();

  std::string_view json_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace gadak
