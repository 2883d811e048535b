/*
 * Checks how ReadMessenger turns JSON exports into speakers and turns, oldest first whichever way
 * the file is ordered. The inputs cover two sets of keys, text whose UTF-8 bytes were escaped
 * singly, and broken or hostile JSON. Calls, reactions, unsent messages, media and bare links must
 * leave no turn. Where a case ends in a number, it equals the characters that came out as "?".
 */
#include "knowledge/read_messenger.h"

#include <gtest/gtest.h>

#include "tests/conversation_cases.h"

namespace gadak {
namespace {

using testing::ConversationCase;

TEST(ReadMessenger, MessagesOldestFirstMendedAndWithoutTheAppsOwn) {
  const ConversationCase cases[] = {
      {"Facebook's file: its bytes escaped one by one, newest first, the app's messages",
       R"({
  "participants": [{"name": "Ala Kowalska"}, {"name": "Micha\u00c5\u0082"}],
  "messages": [
    {"sender_name": "Micha\u00c5\u0082", "timestamp_ms": 1765839600000,
     "content": "Dobranoc \u00f0\u009f\u0098\u0080"},
    {"sender_name": "Ala Kowalska", "timestamp_ms": 1765839540000,
     "content": "Ala Kowalska cofn\u00c4\u0099\u00c5\u0082a wys\u00c5\u0082anie wiadomo\u00c5\u009bci",
     "is_geoblocked_for_viewer": false},
    {"sender_name": "Ala Kowalska", "timestamp_ms": 1765829400000,
     "content": "Ala Kowalska zareagowa\u00c5\u0082a \u00e2\u009d\u00a4 na Twoj\u00c4\u0085 wiadomo\u00c5\u009b\u00c4\u0087"},
    {"sender_name": "Micha\u00c5\u0082", "timestamp_ms": 1765829100000,
     "photos": [{"uri": "messages/photos/1.jpg", "creation_timestamp": 1765829100}]},
    {"sender_name": "Micha\u00c5\u0082", "timestamp_ms": 1765829000000,
     "content": "Micha\u00c5\u0082 zadzwoni\u00c5\u0082.", "call_duration": 0},
    {"sender_name": "Micha\u00c5\u0082", "timestamp_ms": 1765828900000,
     "content": "Cze\u00c5\u009b\u00c4\u0087, w\u00c5\u0082a\u00c5\u009bnie wr\u00c3\u00b3ci\u00c5\u0082em",
     "reactions": [{"reaction": "\u00e2\u009d\u00a4", "actor": "Ala Kowalska"}]},
    {"sender_name": "Ala Kowalska", "timestamp_ms": 1765828860000, "content": "Jak tam?"},
    {"sender_name": "Ala Kowalska", "timestamp_ms": 1765828800000, "content": "Hej"}
  ],
  "title": "Micha\u00c5\u0082",
  "thread_path": "inbox/michal_123"
})",
       {"Ala Kowalska", "Michał"},
       {{"Hej Jak tam?", 0, true}, {"Cześć, właśnie wróciłem", 1}, {"Dobranoc ?", 1, true}},
       1},
      {"a proper file: real letters, escapes, an emoji as a surrogate pair, oldest first",
       "{\"messages\": [\n"
       "  {\"sender_name\": \"Ola\", \"timestamp_ms\": 1000, \"content\": "
       "\"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"
       " \\ud83d\\ude00 g\\u0119\\u015bl\\u0105\"},\n"
       "  {\"sender_name\": \"Ola\", \"timestamp_ms\": 2000, \"content\": "
       "\"\\\"cytat\\\"\\n\\tz\\/ko\\\\ca\"},\n"
       "  {\"sender_name\": \"Ewa\", \"timestamp_ms\": 3000, \"content\": \"samotny \\ud800 "
       "\\udc00\"}\n"
       "]}",
       {"Ola", "Ewa"},
       {{"Zażółć ? gęślą \"cytat\" z/ko\\ca", 0, true}, {"samotny ? ?", 1}},
       3},
      {"the newer export's keys, its empty media lists, an unsent message, links",
       R"({"participants": ["Ala", "Ola"], "threadName": "Ala", "messages": [
  {"isUnsent": false, "media": [], "reactions": [], "senderName": "Ala", "text": "pierwsza", "timestamp": 10, "type": "text"},
  {"isUnsent": true, "media": [], "reactions": [], "senderName": "Ola", "text": "", "timestamp": 20, "type": "text"},
  {"isUnsent": false, "media": [{"uri": "a.jpg"}], "reactions": [], "senderName": "Ola", "text": "", "timestamp": 30, "type": "media"},
  {"isUnsent": false, "media": [], "reactions": [], "senderName": "Ola", "text": "https://example.com/x", "timestamp": 40, "type": "link"},
  {"isUnsent": false, "media": [], "reactions": [], "senderName": "Ola", "text": "zobacz https://example.com/y", "timestamp": 50, "type": "link"}
]})",
       {"Ala", "Ola"},
       {{"pierwsza", 0, true}, {"zobacz https://example.com/y", 1}}},
      {"cut off in the middle: the messages whole before the cut are read",
       R"({"messages": [{"sender_name": "Ala", "timestamp_ms": 5000, "content": "raz"},
                        {"sender_name": "Ola", "timestamp_ms": 4000, "content": "dw)",
       {"Ala"},
       {{"raz", 0, true}}},
      {"messages that are not objects, keys of other types, numbers with fractions",
       R"({"messages": 7, "x": [1, {"a": [null, true]}], "messages": [3, "x", null,
  {"sender_name": 12, "content": "bez nadawcy"}, {"sender_name": "Ala", "content": ["nie"]},
  {"sender_name": "Ala", "timestamp_ms": 1.5e3, "content": "jest"}]})",
       {"Ala"},
       {{"jest", 0, true}}},
      {"times at the ends of what a number holds, and past them",
       R"({"messages": [{"sender_name": "Ala", "timestamp_ms": 99999999999999999999, "content": "raz"},
  {"sender_name": "Ola", "timestamp_ms": 9223372036854775807, "content": "dwa"},
  {"sender_name": "Ala", "timestamp_ms": -99999999999999999999, "content": "trzy"},
  {"sender_name": "Ola", "timestamp_ms": -9223372036854775807, "content": "cztery"}]})",
       {"Ola", "Ala"},
       {{"cztery", 0, true}, {"trzy", 1}, {"dwa", 0, true}, {"raz", 1}}},
      {"not an object", "[{\"sender_name\": \"Ala\", \"content\": \"nie\"}]", {}, {}},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), {}, {}},
      {"an empty file", "", {}, {}},
  };
  // The later cases hold the reader to its limits. A file cut short still yields the messages
  // completed before the cut, and a second "messages" key holding an array is read although the
  // first held 7. Times beyond 64 bits must not upset the order: the result is the file reversed,
  // "cztery" before "trzy", and the step from there to "dwa" opens a dialogue although a plain
  // signed subtraction would overflow. The 100000 nested brackets must give an empty result, where
  // a parser recursing once per bracket could run out of stack. An array at the top level is not
  // read, even with a well-formed message inside.
  testing::ExpectEachRead(cases, ReadMessenger, ConversationKind::kMessenger);
}

}  // namespace
}  // namespace gadak
