// The knowledge browser: the sentences the program knows, found by a piece of
// their text, with the answers each has learnt and the sentences it was given
// as an answer to; and forgetting an answer or a sentence. A window of its
// own beside the main window, not modal: the conversation goes on meanwhile,
// so whoever changes the tables outside this window calls Refresh at once.
// Until then its rows are sentence numbers of tables that may be gone.
//
// What is chosen is what the lists show selected: a row that is only the
// keyboard's current one, as a view makes the first row when Tab reaches it,
// chooses nothing, and the buttons and Delete act only on a selected row.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/forget.h"
#include "engine/tables.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace gadak {

class Tprogres;

class Twiedza : public QWidget {
  Q_OBJECT

 public:
  // `engine` and `progress` outlive the window; a forget shows its wait for
  // the knowledge in `progress`.
  Twiedza(Engine& engine, Tprogres& progress, QWidget* owner);
  ~Twiedza() override;

  // Shows the tables as they stand now: the list is searched again for the
  // same text and keeps its place; the chosen sentence stays chosen while the
  // same words stand at its number, else nothing is chosen; so do the answer
  // and the question chosen beside it, while they read as they did.
  void Refresh();

 signals:
  // A forget has changed the tables; the browser shows them as they are now.
  void Forgot();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The keyboard goes back to the owner's window.
  void closeEvent(QCloseEvent* event) override;

 private:
  class SentenceList;
  // A sentence chosen in one of the two lists of the details, as it read.
  struct ChosenRow {
    std::uint32_t sentence = 0;
    QString text;
  };

  void CreateControls();
  void ConnectSignals();

  void SzukajChange();
  // Lists the sentences holding the search text; chooses nothing.
  void Search();
  // Down from the search field: into the list, choosing the row it shows as
  // the keyboard's, or its first, when nothing is chosen yet.
  void EnterList();
  void ZdaniaSelect();
  void UsunOdpowiedzClick(Repeats repeats);
  void UsunZdanieClick();

  // True when sentence `s` holds the words it held when it was chosen.
  bool StillHolds(std::uint32_t s) const;
  // True when `s` is still the chosen sentence and holds what it held when
  // chosen; else refreshes.
  bool StillChosen(std::uint32_t s);
  // Shows sentence `s` (none: nothing chosen), with `answer` and `question`
  // chosen again in its lists where they still read as they did.
  void ShowSentence(std::optional<std::uint32_t> s, const std::optional<ChosenRow>& answer = {},
                    const std::optional<ChosenRow>& question = {});
  // The buttons, enabled for what is chosen, and why not where they are not.
  void ShowButtons();
  bool Confirm(const QString& caption, const QString& text);

  Engine& engine_;
  Tprogres& progress_;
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
  QPushButton* Zamknij;
};

}  // namespace gadak
