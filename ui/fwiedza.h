// The knowledge browser: the sentences the program knows, found by a piece of
// their text, with the answers each has learnt and the sentences it was given
// as an answer to; and forgetting an answer or a sentence. A window of its
// own beside the main window, not modal: the conversation goes on meanwhile.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/forget.h"
#include "engine/tables.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeWidget;

namespace gadak {

class SentenceTexts;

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

  // True when the list still matches the tables; else refreshes it.
  bool StillCurrent();
  void ShowSentence(std::optional<std::uint32_t> s);
  bool Confirm(const QString& caption, const QString& text);

  Engine& engine_;
  std::unique_ptr<SentenceTexts> texts_;
  SentenceList* list_;
  std::optional<std::uint32_t> chosen_;  // the sentence whose answers are shown
  Tzdanie chosen_record_{};              // what it held when chosen
  bool left_ = false;                    // another window was active since the refresh

  QLineEdit* Szukaj;
  QListView* Zdania;
  QLabel* Zdanie;
  QTreeWidget* Odpowiedzi;
  QTreeWidget* Pytania;
  QPushButton* UsunOdpowiedz;
  QPushButton* UsunPowtorzenie;
  QPushButton* UsunZdanie;
};

}  // namespace gadak
