// Calls a function each time a widget is painted: for tests and benchmarks
// that act from inside long work, which paints its progress as it goes.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace gadak::testing {

class PaintHook : public QObject {
 public:
  PaintHook(QWidget* widget, std::function<void()> painted) : painted_(std::move(painted)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_();
    return false;
  }

 private:
  std::function<void()> painted_;
};

}  // namespace gadak::testing
