/*
 * Turns a sentence's number into text for the windows, plain or in quotation marks.
 */
#include "ui/sentence_text.h"

#include "engine/words_sentences.h"
#include "ui/qt_text.h"

namespace gadak {

QString SentenceText(const Engine& engine, std::uint32_t s) {
  if (s >= engine.zdania.size()) return QString::fromUtf8(" #%1").arg(s);
  return FromCp1250(RenderSentence(engine, engine.zdania[s]));
}

QString Quoted(const Engine& engine, std::uint32_t s) {
  QString text = SentenceText(engine, s);
  // Just one space goes, so past the table " #7" becomes „#7”.
  if (text.startsWith(' ')) text.remove(0, 1);
  return QString::fromUtf8("„%1”").arg(text);
}

}  // namespace gadak
