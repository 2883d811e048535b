#include "ui/one_copy.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QWidget>
#include <system_error>

namespace gadak {

QString OneCopy::Name(const std::filesystem::path& folder) {
  // The folder need not exist yet (the user's data folder is made on the
  // first save); what does exist is resolved, links included.
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
  if (error) canonical = folder.lexically_normal();
  // The system's own bytes of the name: on Linux they need not be UTF-8.
  const auto& native = canonical.native();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(native.data()),
                              static_cast<qsizetype>(native.size() * sizeof(native[0]))));
  // Another user's copy on a shared folder is not this user's to show.
  hash.addData(QByteArray(1, '\0'));
  hash.addData(QDir::homePath().toUtf8());
  return "gadak-" + QString::fromLatin1(hash.result().toHex().left(32));
}

QWidget& BringForward(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
  // A box or a dialog is what the user answers next.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == &window) return window;
  modal->raise();
  modal->activateWindow();
  return *modal;
}

}  // namespace gadak
