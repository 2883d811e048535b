// Reading a teaching file's bytes, which arrive in chunks, as the program's
// Windows-1250 text: which encoding the file is in, and the conversion.
//
// A byte-order mark says the encoding: UTF-8 (the mark is skipped), UTF-16
// little- or big-endian. Text without one is UTF-8 or Windows-1250, and only
// the whole file can tell which: a first reading as UTF-8 counts the
// characters that are valid UTF-8 beyond ASCII and the bytes that are not,
// and its Verdict is the encoding for a second reading. A file that is
// mostly UTF-8 with a few stray bytes (a Windows-1250 letter pasted in, a
// character cut at the end) stays UTF-8, and those bytes are read as the
// Windows-1250 letters they would be; a file that is mostly not UTF-8 is
// read as Windows-1250 throughout. So a file is never read part in one
// encoding and part in another without the counts saying so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gadak {

enum class TextEncoding { kUtf8, kWindows1250, kUtf16Le, kUtf16Be };

class TextDecoder {
 public:
  // Text without a byte-order mark is read as `unmarked`: kUtf8 for a first
  // reading, the first reading's Verdict for a second.
  explicit TextDecoder(TextEncoding unmarked) : encoding_(unmarked) {}

  // The Windows-1250 text of the next chunk of the file, valid until the
  // next call. A character cut by the chunk's end waits for the next chunk.
  std::string_view Decode(std::string_view bytes);
  // The end of the file: what was waiting, a character cut short included.
  std::string_view Finish();
  // The text of a whole file at once, as Decode and Finish would give it, for
  // a caller that holds the file: the text is handed over, not copied. The
  // decoder reads nothing after.
  std::string DecodeWhole(std::string_view bytes);

  // The encoding read so far: the unmarked one until a mark says otherwise.
  TextEncoding Encoding() const { return encoding_; }
  // For a decoder that read a whole file as unmarked UTF-8: the encoding to
  // read the file in.
  TextEncoding Verdict() const;
  // Characters beyond ASCII read as UTF-8.
  std::uint64_t Utf8Characters() const { return utf8_characters_; }
  // UTF-8: bytes that are no part of a valid character, each read as
  // Windows-1250. UTF-16: units (or a lone last byte) that are no part of a
  // valid character, each read as '?'. Windows-1250: none.
  std::uint64_t Stray() const { return stray_; }
  // Characters of valid UTF-8 or UTF-16 that Windows-1250 has no letter for,
  // each read as one '?' (an emoji is one).
  std::uint64_t Lost() const { return lost_; }

 private:
  std::string_view Convert(std::string_view bytes, bool last);
  void Utf8(std::string_view bytes, bool last);
  void Utf16(std::string_view bytes, bool last);
  // The letter for `code`, or '?' counted as lost.
  char Kept(char32_t code);

  TextEncoding encoding_;
  bool at_start_ = true;  // the mark, if any, is not yet read
  std::string pending_;   // the bytes of a cut character, or of a mark not yet whole
  std::string joined_;    // pending_ with the next chunk
  std::string text_;      // the last chunk's text
  std::uint64_t utf8_characters_ = 0;
  std::uint64_t stray_ = 0;
  std::uint64_t lost_ = 0;
};

}  // namespace gadak
