// The knowledge browser: the sentences the program knows, found by a piece of
// their text, with the answers each has learnt and the sentences it was given
// as an answer to; and forgetting an answer or a sentence. A window of its
// own beside the main window, not modal: the conversation goes on meanwhile.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/forget.h"
#include "engine/tables.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace gadak {

class Twiedza : public QWidget {
  Q_OBJECT

 public:
  // `engine` outlives the window.
  Twiedza(Engine& engine, QWidget* owner);
  ~Twiedza() override;

  // Shows the tables as they stand now, keeping the search text: the list is
  // rebuilt, and the chosen sentence is dropped.
  void Refresh();

 protected:
  // The tables may have changed while another window was active.
  void changeEvent(QEvent* event) override;

 private:
  class SentenceList;

  void CreateControls();
  void ConnectSignals();

  void SzukajChange();
  void ZdaniaSelect();
  void UsunOdpowiedzClick(Repeats repeats);
  void UsunZdanieClick();

  // True when the chosen sentence is still the one shown; else refreshes.
  bool StillCurrent();
  void ShowSentence(std::optional<std::uint32_t> s);
  bool Confirm(const QString& caption, const QString& text);

  Engine& engine_;
  SentenceList* list_;
  // The pieces searched for while typing, each holding the one before it,
  // with the sentences found: a longer piece is looked for among the
  // sentences of the shorter, and taking a letter back finds them ready.
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> found_;
  std::optional<std::uint32_t> chosen_;  // the sentence whose answers are shown
  Tzdanie chosen_record_{};              // what it held when chosen
  bool left_ = false;                    // another window was active since the refresh

  QLineEdit* Szukaj;
  QTableView* Zdania;
  QLabel* Zdanie;
  QTreeWidget* Odpowiedzi;
  QTreeWidget* Pytania;
  QPushButton* UsunOdpowiedz;
  QPushButton* UsunPowtorzenie;
  QPushButton* UsunZdanie;
};

}  // namespace gadak
