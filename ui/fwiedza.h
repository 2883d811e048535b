// The knowledge browser: the sentences the program knows, found by a piece of
// their text, with the answers each has learnt and the sentences it was given
// as an answer to; and forgetting an answer or a sentence. A window of its
// own beside the main window, not modal: the conversation goes on meanwhile,
// so whoever changes the tables outside this window calls Refresh at once.
// Until then its rows are sentence numbers of tables that may be gone.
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

  // Shows the tables as they stand now: the list is searched again for the
  // same text and keeps its place; the chosen sentence stays chosen while the
  // same words stand at its number, else nothing is chosen.
  void Refresh();

 signals:
  // A forget has changed the tables; the browser shows them as they are now.
  void Forgot();

 private:
  class SentenceList;

  void CreateControls();
  void ConnectSignals();

  void SzukajChange();
  void ZdaniaSelect();
  void UsunOdpowiedzClick(Repeats repeats);
  void UsunZdanieClick();

  // True when sentence `s` holds the words it held when it was chosen.
  bool StillHolds(std::uint32_t s) const;
  // True when `s` is still the chosen sentence and holds what it held when
  // chosen; else refreshes.
  bool StillChosen(std::uint32_t s);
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
