#include "knowledge/read_messenger.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/code_page.h"
#include "knowledge/json_reader.h"
#include "knowledge/spoken_turns.h"

namespace gadak {
namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;

// Keys of a message that carries media, whose text, if any, the app wrote.
constexpr std::array<std::string_view, 7> kMediaKeys = {"photos", "videos",  "gifs", "audio_files",
                                                        "files",  "sticker", "media"};

// How the notices the app files as messages end or go on (Windows-1250).
constexpr std::array kNoticeEndings = {
    " unsent a message"_cp1250,    // "You unsent a message", "Ala unsent a message"
    "wysłanie wiadomości"_cp1250,  // "Ala cofnęła wysłanie wiadomości"
    " to your message"_cp1250,     // "Ala reacted 😀 to your message"
    "na Twoją wiadomość"_cp1250,   // "Ala zareagowała 😀 na Twoją wiadomość"
};

struct Message {
  std::string speaker, text;  // Windows-1250
  std::int64_t when = 0;
};

// Facebook's broken letters mended (see the header), then Windows-1250.
std::string Mended(const std::string& utf8, bool below_256, std::uint64_t* lost) {
  std::string bytes;
  std::string_view text = utf8;
  if (below_256) {
    DecodeUtf8(utf8, [&bytes](char32_t code) { bytes += static_cast<char>(code); });
    if (DecodeUtf8(bytes, [](char32_t) {})) text = bytes;
  }
  std::string converted;
  converted.reserve(text.size());
  DecodeUtf8(text, [&](char32_t code) {
    char byte = '?';
    if (!Cp1250Holds(code, &byte)) ++*lost;
    converted += byte;
  });
  return converted;
}

bool IsNotice(std::string_view text) {
  return std::any_of(kNoticeEndings.begin(), kNoticeEndings.end(),
                     [text](std::string_view ending) { return text.ends_with(ending); });
}

// A shared link with nothing said about it.
bool IsLinkAlone(std::string_view text) {
  return (text.starts_with("http://") || text.starts_with("https://")) &&
         text.find_first_of(" \n") == std::string_view::npos;
}

// Reads one message object whose '{' was taken; false when it is not kept.
bool ReadMessage(JsonReader& json, Message* message, std::uint64_t* lost) {
  bool has_speaker = false, has_text = false, from_app = false;
  std::string key, value;
  std::string speaker_utf8, text_utf8;
  bool speaker_below_256 = false, text_below_256 = false;
  while (json.NextKey(&key)) {
    if (key == "sender_name" || key == "senderName") {
      has_speaker = json.ReadString(&speaker_utf8, &speaker_below_256);
    } else if (key == "content" || key == "text") {
      has_text = json.ReadString(&text_utf8, &text_below_256);
    } else if (key == "timestamp_ms" || key == "timestamp") {
      json.ReadNumber(&message->when);
    } else if (key == "type") {
      bool below_256 = false;
      if (json.ReadString(&value, &below_256)) {
        from_app = from_app || value == "Call" || value == "Subscribe" || value == "Unsubscribe";
      }
    } else if (key == "is_unsent" || key == "isUnsent") {
      bool unsent = false;
      from_app = (json.ReadBool(&unsent) && unsent) || from_app;
    } else if (key == "call_duration") {
      from_app = true;
      json.Skip();
    } else if (std::find(kMediaKeys.begin(), kMediaKeys.end(), key) != kMediaKeys.end()) {
      // The newer export lists media always, empty where there are none.
      if (json.EnterArray()) {
        while (json.NextValue()) {
          from_app = true;
          json.Skip();
        }
      } else {
        from_app = true;
        json.Skip();
      }
    } else {
      json.Skip();
    }
  }
  if (!has_speaker || !has_text || from_app) return false;
  std::uint64_t lost_here = 0;
  message->text = Mended(text_utf8, text_below_256, &lost_here);
  if (IsNotice(message->text) || IsLinkAlone(message->text)) return false;
  message->speaker = Mended(speaker_utf8, speaker_below_256, &lost_here);
  *lost += lost_here;
  return true;
}

}  // namespace

Conversation ReadMessenger(std::string_view bytes) {
  std::vector<Message> messages;
  std::uint64_t lost = 0;
  JsonReader json(bytes);
  std::string key;
  if (json.EnterObject()) {
    while (json.NextKey(&key)) {
      if (key != "messages" || !json.EnterArray()) {
        json.Skip();
        continue;
      }
      while (json.NextValue()) {
        Message message;
        if (!json.EnterObject()) {
          json.Skip();
        } else if (ReadMessage(json, &message, &lost)) {
          messages.push_back(std::move(message));
        }
      }
    }
  }
  // Facebook writes the newest first; a file in the other order stays so.
  if (messages.size() > 1 && messages.front().when > messages.back().when) {
    std::reverse(messages.begin(), messages.end());
  }
  SpokenTurns turns(ConversationKind::kMessenger, kHourMs);
  turns.AddLost(lost);
  for (const Message& message : messages) {
    turns.At(message.when);
    turns.Say(message.speaker, message.text);
  }
  return turns.Take();
}

}  // namespace gadak
