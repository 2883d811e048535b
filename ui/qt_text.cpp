#include "ui/qt_text.h"

#include <QDir>
#include <QFile>
#include <QList>

#include "engine/code_page.h"

namespace gadak {

QString FromCp1250(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) text += QChar(Cp1250ToUnicode(c));
  return text;
}

std::string ToCp1250(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Whole code points, so that a character outside the BMP (an emoji) becomes
  // one '?' and not two.
  for (char32_t code : text.toUcs4()) bytes += UnicodeToCp1250(code);
  return bytes;
}

QString PathText(const std::filesystem::path& path) {
  // Not path.u16string(), which throws on such a name. QFile takes Windows'
  // UTF-16 whole and reads Linux's bytes as UTF-8, but writes '/' throughout.
  return QDir::toNativeSeparators(QFile(path).fileName());
}

}  // namespace gadak
