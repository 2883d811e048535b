/*
 * Runs the modal window that shows what a file would teach and gives back what the user settles
 * on. AskLessonPreview fills a PreviewWindow from the first preview; a change of kind then goes
 * through the caller's `read` and back into Show. The choice is kept nowhere but in the controls,
 * and is read from them once the dialog's event loop ends. Two orders tie the controls to the
 * data: a row of the kinds' list is an index into kKinds, and a row of the speakers' list is a
 * speaker's index in the preview.
 */
#include "ui/teach_preview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "knowledge/counts_text.h"
#include "ui/focus_back.h"
#include "ui/qt_text.h"
#include "ui/window_place.h"

namespace gadak {
namespace {

// The order here is the order of the rows in the window's list. Show turns a kind into its row by
// searching this table and Kind turns the row back, so a kind that a preview can have must stand
// here.
constexpr ConversationKind kKinds[] = {
    ConversationKind::kDialogue, ConversationKind::kWhatsApp,  ConversationKind::kMessenger,
    ConversationKind::kIrc,      ConversationKind::kSubtitles, ConversationKind::kPlay,
};

// The letters of a kind's name the list keeps room for, and the window's
// size on a screen with room for it.
constexpr int kKindLetters = 24;
constexpr QSize kDesignedSize(560, 520);

// One function object for the whole program, made on first use. While it is empty,
// AskLessonPreview leaves the dialog to a person.
LessonPreviewAnswer& Answer() {
  static LessonPreviewAnswer answer;
  return answer;
}

QString Count(std::uint64_t n) { return FromCp1250(PolishNumber(n)); }

// The window's controls and what they show; the dialog owns them.
class PreviewWindow {
 public:
  // Each control gets the dialog as its parent, so the pointers kept here are good only while the
  // dialog lives. The kinds are added before AskLessonPreview connects to the list, so the row
  // selected by the first addItem starts no reading.
  PreviewWindow(QDialog& dialog, const QString& file_name) {
    dialog.setObjectName("Podgladnauki");
    dialog.setWindowTitle(QString::fromUtf8("Podgląd nauki"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Plik:"), new QLabel(file_name, &dialog));
    Rodzaj = new QComboBox(&dialog);
    Rodzaj->setObjectName("Rodzaj");
    // As wide as the window has room for, not as its longest kind: at 200 %
    // on a small screen that one would push the window past the screen's
    // edge. The open list still shows every kind whole.
    Rodzaj->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Rodzaj->setMinimumContentsLength(kKindLetters);
    for (const ConversationKind kind : kKinds) Rodzaj->addItem(KindName(kind));
    form->addRow(QString::fromUtf8("&Rodzaj pliku:"), Rodzaj);
    Liczby = new QLabel(&dialog);
    Liczby->setObjectName("Liczby");
    form->addRow(QString::fromUtf8("W pliku:"), Liczby);
    layout->addLayout(form);

    auto* turns_label =
        new QLabel(QString::fromUtf8("&Pierwsze wypowiedzi, tak jak zostaną nauczone:"), &dialog);
    Wypowiedzi = new QPlainTextEdit(&dialog);
    Wypowiedzi->setObjectName("Wypowiedzi");
    Wypowiedzi->setReadOnly(true);
    Wypowiedzi->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The buddy gives the label's "&" letter its effect: Alt with it moves the keyboard to this
    // box.
    turns_label->setBuddy(Wypowiedzi);
    layout->addWidget(turns_label);
    layout->addWidget(Wypowiedzi, 3);

    RozmowcyLabel = new QLabel(
        QString::fromUtf8("&Czyje wypowiedzi program ma się nauczyć mówić jako odpowiedzi:"),
        &dialog);
    RozmowcyLabel->setWordWrap(true);
    Rozmowcy = new QListWidget(&dialog);
    Rozmowcy->setObjectName("Rozmowcy");
    RozmowcyLabel->setBuddy(Rozmowcy);
    layout->addWidget(RozmowcyLabel);
    layout->addWidget(Rozmowcy, 1);
    RozmowcyUwaga = new QLabel(QString::fromUtf8("Wypowiedzi pozostałych osób program też "
                                                 "zapamięta, ale nie będzie ich mówił."),
                               &dialog);
    RozmowcyUwaga->setWordWrap(true);
    layout->addWidget(RozmowcyUwaga);

    auto* buttons = new QDialogButtonBox(&dialog);
    Naucz = buttons->addButton(QString::fromUtf8("Naucz"), QDialogButtonBox::AcceptRole);
    Naucz->setObjectName("Naucz");
    Naucz->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QString::fromUtf8("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("Anuluj");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  }

  void Show(const LessonPreview& preview) {
    // Without the blocker, setting the row here could emit currentIndexChanged, and its handler
    // would read the file again and come back into Show.
    const QSignalBlocker quiet(Rodzaj);
    Rodzaj->setCurrentIndex(static_cast<int>(
        std::find(std::begin(kKinds), std::end(kKinds), preview.kind) - std::begin(kKinds)));
    const bool dialogue = preview.kind == ConversationKind::kDialogue;
    QString counts = QString::fromUtf8("dialogów: ") + Count(preview.dialogues) +
                     (dialogue ? ", wierszy: " : ", wypowiedzi: ") + Count(preview.turns);
    // Subtitles never name who speaks; the other kinds say how many did.
    if (!dialogue && preview.kind != ConversationKind::kSubtitles) {
      counts += QString::fromUtf8(", rozmówców: ") + Count(preview.speakers.size());
    }
    Liczby->setText(counts);

    QStringList lines;
    for (std::size_t i = 0; i < preview.first_turns.size(); ++i) {
      const SpokenTurn& turn = preview.first_turns[i];
      // An empty line parts the dialogues but doesn't head the first: turns A (opening), B and C
      // (opening) give "A", "B", "", "C".
      if (turn.opens_dialogue && i > 0) lines << QString();
      QString line = FromCp1250(turn.text);
      // A speaker index past the end of the list stands for a turn without a name, which is shown
      // as bare text.
      if (turn.speaker < preview.speakers.size()) {
        line = FromCp1250(preview.speakers[turn.speaker]) + ": " + line;
      }
      lines << line;
    }
    // `turns` counts the whole file while first_turns is only its start: 21 turns with 20 shown
    // end in the ellipsis, 20 with 20 shown do not.
    if (preview.turns > preview.first_turns.size()) lines << QString::fromUtf8("…");
    Wypowiedzi->setPlainText(lines.join('\n'));

    // The rows are built anew at every showing, so ticks the user removed are lost when another
    // kind is chosen. The list owns its items: clear() deletes the old ones, and the constructor
    // below appends each new one.
    Rozmowcy->clear();
    for (const std::string& speaker : preview.speakers) {
      auto* item = new QListWidgetItem(FromCp1250(speaker), Rozmowcy);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Checked);
    }
    if (Rozmowcy->count() > 0) Rozmowcy->setCurrentRow(0);
    const bool speakers = !preview.speakers.empty();
    RozmowcyLabel->setVisible(speakers);
    Rozmowcy->setVisible(speakers);
    RozmowcyUwaga->setVisible(speakers);
  }

  ConversationKind Kind() const { return kKinds[Rodzaj->currentIndex()]; }

  // Show adds the rows in the order of the preview's speakers, so says[i] belongs to speakers[i].
  // With no speakers the result is empty.
  std::vector<bool> Says() const {
    std::vector<bool> says;
    for (int i = 0; i < Rozmowcy->count(); ++i) {
      says.push_back(Rozmowcy->item(i)->checkState() == Qt::Checked);
    }
    return says;
  }

  QComboBox* Rodzaj;
  QLabel* Liczby;
  QPlainTextEdit* Wypowiedzi;
  QLabel* RozmowcyLabel;
  QListWidget* Rozmowcy;
  QLabel* RozmowcyUwaga;
  QPushButton* Naucz;
};

}  // namespace

// Copies what the window needs, so the preview doesn't depend on the conversation afterwards. A
// dialogue is counted at each turn that opens one. With 45 turns, `turns` is 45 and the first 20
// are copied; with 5, all 5 are.
LessonPreview PreviewOf(const Conversation& conversation) {
  LessonPreview preview;
  preview.kind = conversation.kind;
  preview.turns = conversation.turns.size();
  preview.speakers = conversation.speakers;
  for (const SpokenTurn& turn : conversation.turns) {
    if (turn.opens_dialogue) ++preview.dialogues;
  }
  const std::size_t first = std::min(conversation.turns.size(), kFirstTurns);
  preview.first_turns.assign(conversation.turns.begin(), conversation.turns.begin() + first);
  return preview;
}

// The switch has no default, so a compiler can warn when a kind is left out; a value that matches
// no case gives an empty name.
QString KindName(ConversationKind kind) {
  switch (kind) {
    case ConversationKind::kDialogue:
      return QString::fromUtf8("dialogi (wypowiedź w wierszu, pusty wiersz między dialogami)");
    case ConversationKind::kWhatsApp:
      return QString::fromUtf8("WhatsApp (eksport czatu)");
    case ConversationKind::kMessenger:
      return QString::fromUtf8("Messenger lub Facebook (eksport JSON)");
    case ConversationKind::kIrc:
      return QString::fromUtf8("log IRC");
    case ConversationKind::kSubtitles:
      return QString::fromUtf8("napisy do filmu (SRT, WebVTT)");
    case ConversationKind::kPlay:
      return QString::fromUtf8("sztuka teatralna");
  }
  return {};
}

std::optional<LessonChoice> AskLessonPreview(QWidget* owner, const QString& file_name,
                                             const LessonPreview& first,
                                             const PreviewReader& read) {
  QDialog dialog(owner);
  PreviewWindow window(dialog, file_name);
  window.Show(first);
  // The captures by reference hold because the handler runs only while exec() below is waiting,
  // when the dialog, the window and `read` are all alive.
  QObject::connect(window.Rodzaj, &QComboBox::currentIndexChanged, &dialog, [&] {
    const std::optional<LessonPreview> preview = read(window.Kind());
    if (!preview) {
      // Ends exec() as a cancel does, so no choice is returned for a kind that could not be read.
      dialog.reject();
      return;
    }
    window.Show(*preview);
  });
  window.Rodzaj->setFocus();
  // Over the owner's window, as a dialog opens, at the designed size or the
  // least its contents need, cut to the screen it opens on: at 150 % and
  // 200 % a small screen holds less than the design, and a window past its
  // edge hides the buttons.
  const QSize size = kDesignedSize.expandedTo(dialog.minimumSizeHint());
  const QRect over = owner != nullptr ? owner->frameGeometry() : dialog.screen()->geometry();
  PlaceWindow(dialog, {}, over.center() - QPoint(size.width() / 2, size.height() / 2), size);
  if (Answer()) {
    // Answered from inside the dialog's own event loop, as a person would.
    QTimer::singleShot(0, &dialog, [&dialog] { Answer()(dialog); });
  }
  const bool chosen = dialog.exec() == QDialog::Accepted;
  GiveFocusBack(owner);
  if (!chosen) return std::nullopt;
  // The dialog is hidden by now but not destroyed, so its controls still hold the kind and the
  // ticks.
  return LessonChoice{window.Kind(), window.Says()};
}

void SetLessonPreviewAnswer(LessonPreviewAnswer answer) { Answer() = std::move(answer); }

}  // namespace gadak
