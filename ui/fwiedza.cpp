#include "ui/fwiedza.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "engine/browse.h"
#include "engine/sentence_search.h"
#include "ui/focus_back.h"
#include "ui/forget_answer.h"
#include "ui/knowledge_ready.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/sentence_text.h"

namespace gadak {

namespace {

constexpr int kSentenceRole = Qt::UserRole;
constexpr int kTimesRole = Qt::UserRole + 1;

void Fill(QTreeWidget* tree, const Engine& engine, const std::vector<Taught>& taught) {
  tree->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(taught.size()));
  for (const Taught& t : taught) {
    auto* item = new QTreeWidgetItem({SentenceText(engine, t.sentence), QString::number(t.times)});
    item->setData(0, kSentenceRole, t.sentence);
    item->setData(1, kTimesRole, QVariant::fromValue<qulonglong>(t.times));
    items.append(item);
  }
  tree->addTopLevelItems(items);
}

// A list whose rows read with their leading space, as the log shows them.
// Space, which chooses the row the keyboard is on, also searches the rows for
// what it typed, and would move on to the next row beginning with a space:
// every row.
template <class View>
class SentenceView : public View {
 public:
  void keyboardSearch(const QString& search) override {
    if (!search.trimmed().isEmpty()) View::keyboardSearch(search);
  }
};

QTreeWidget* NewTree(const QString& object_name, const QString& heading) {
  auto* tree = new SentenceView<QTreeWidget>;
  tree->setObjectName(object_name);
  tree->setColumnCount(2);
  tree->setHeaderLabels({heading, QString::fromUtf8("Razy")});
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  return tree;
}

}  // namespace

// The sentences found, by number; each text is rendered only when the view
// draws its row, so a million rows cost one number each.
class Twiedza::SentenceList : public QAbstractListModel {
 public:
  SentenceList(const Engine& engine, QObject* parent)
      : QAbstractListModel(parent), engine_(engine) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const std::uint32_t s = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return SentenceText(engine_, s);
    if (role == kSentenceRole) return s;
    return {};
  }

  void Show(std::vector<std::uint32_t> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  // The row showing sentence `s`, or -1.
  int RowOf(std::uint32_t s) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), s);
    return at != rows_.end() && *at == s ? static_cast<int>(at - rows_.begin()) : -1;
  }

 private:
  const Engine& engine_;
  std::vector<std::uint32_t> rows_;  // ascending
};

Twiedza::Twiedza(Engine& engine, Tprogres& progress, QWidget* owner)
    : QWidget(owner, Qt::Window), engine_(engine), progress_(progress) {
  CreateControls();
  ConnectSignals();
  Refresh();
}

Twiedza::~Twiedza() = default;

void Twiedza::CreateControls() {
  setObjectName("wiedza");
  setWindowTitle(QString::fromUtf8("Przeglądaj wiedzę"));
  resize(780, 500);

  Szukaj = new QLineEdit;
  Szukaj->setObjectName("Szukaj");
  Szukaj->setPlaceholderText(QString::fromUtf8("Szukaj w zdaniach..."));
  Szukaj->setClearButtonEnabled(true);

  list_ = new SentenceList(engine_, this);
  // A table of one column: unlike a list view, it lays out no row it does
  // not draw, so a million rows cost what a thousand do.
  Zdania = new SentenceView<QTableView>;
  Zdania->setObjectName("Zdania");
  Zdania->setModel(list_);
  Zdania->horizontalHeader()->hide();
  Zdania->horizontalHeader()->setStretchLastSection(true);
  Zdania->verticalHeader()->hide();
  Zdania->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Zdania->verticalHeader()->setDefaultSectionSize(Zdania->fontMetrics().height() + 4);
  Zdania->setShowGrid(false);
  Zdania->setWordWrap(false);
  Zdania->setSelectionBehavior(QAbstractItemView::SelectRows);
  Zdania->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the list; in a table it would choose the next row.
  Zdania->setTabKeyNavigation(false);

  Zdanie = new QLabel;
  Zdanie->setObjectName("Zdanie");
  Zdanie->setWordWrap(true);
  Odpowiedzi = NewTree("Odpowiedzi", QString::fromUtf8("Nauczone odpowiedzi"));
  Pytania = NewTree("Pytania", QString::fromUtf8("Jest odpowiedzią na"));

  UsunOdpowiedz = new QPushButton(QString::fromUtf8("Usuń odpowiedź"));
  UsunOdpowiedz->setObjectName("UsunOdpowiedz");
  UsunPowtorzenie = new QPushButton(QString::fromUtf8("Usuń jedno powtórzenie"));
  UsunPowtorzenie->setObjectName("UsunPowtorzenie");
  UsunZdanie = new QPushButton(QString::fromUtf8("Usuń zdanie"));
  UsunZdanie->setObjectName("UsunZdanie");
  Zamknij = new QPushButton(QString::fromUtf8("Zamknij"));
  Zamknij->setObjectName("Zamknij");
  // Enter presses the button the keyboard is on, as Space does and as it
  // would in a dialog.
  for (QPushButton* button : {UsunOdpowiedz, UsunPowtorzenie, UsunZdanie, Zamknij}) {
    button->setAutoDefault(true);
  }

  // What a screen reader says for each control; the buttons and the label
  // are read by their texts.
  Szukaj->setAccessibleName(QString::fromUtf8("Szukaj w zdaniach"));
  Szukaj->setAccessibleDescription(
      QString::fromUtf8("Lista pokazuje zdania, w których jest wpisany fragment."));
  for (QToolButton* clear : Szukaj->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QString::fromUtf8("Wyczyść wyszukiwanie"));
  }
  Zdania->setAccessibleName(QString::fromUtf8("Zdania"));
  Zdania->setAccessibleDescription(
      QString::fromUtf8("Wybrane zdanie pokazuje obok swoje odpowiedzi."));
  Odpowiedzi->setAccessibleName(QString::fromUtf8("Nauczone odpowiedzi"));
  Odpowiedzi->setAccessibleDescription(
      QString::fromUtf8("Odpowiedzi na wybrane zdanie i ile razy ich nauczono."));
  Pytania->setAccessibleName(QString::fromUtf8("Jest odpowiedzią na"));
  Pytania->setAccessibleDescription(
      QString::fromUtf8("Zdania, na które wybrane zdanie było odpowiedzią, i ile razy."));
  UsunOdpowiedz->setAccessibleDescription(
      QString::fromUtf8("Zapomina wybraną odpowiedź za każdym razem, gdy jej nauczono."));
  UsunPowtorzenie->setAccessibleDescription(
      QString::fromUtf8("Zapomina wybraną odpowiedź tylko raz."));
  UsunZdanie->setAccessibleDescription(
      QString::fromUtf8("Zapomina wybrane zdanie razem z jego odpowiedziami."));

  auto* left = new QVBoxLayout;
  left->addWidget(Szukaj);
  left->addWidget(Zdania);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UsunOdpowiedz);
  buttons->addWidget(UsunPowtorzenie);
  buttons->addStretch();
  buttons->addWidget(UsunZdanie);
  auto* right = new QVBoxLayout;
  right->addWidget(Zdanie);
  right->addWidget(Odpowiedzi, 2);
  right->addWidget(Pytania, 1);
  right->addLayout(buttons);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Zamknij);
  auto* window = new QVBoxLayout(this);
  window->addLayout(columns);
  window->addLayout(bottom);

  // Along the window as it reads, whatever the order the controls were made.
  QWidget* const order[] = {Szukaj,        Zdania,          Odpowiedzi, Pytania,
                            UsunOdpowiedz, UsunPowtorzenie, UsunZdanie, Zamknij};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void Twiedza::ConnectSignals() {
  connect(Szukaj, &QLineEdit::textChanged, this, &Twiedza::SzukajChange);
  Szukaj->installEventFilter(this);
  connect(Zdania->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &Twiedza::ZdaniaSelect);
  connect(Odpowiedzi, &QTreeWidget::itemSelectionChanged, this, &Twiedza::ShowButtons);
  connect(UsunOdpowiedz, &QPushButton::clicked, this,
          [this] { UsunOdpowiedzClick(Repeats::kAll); });
  connect(UsunPowtorzenie, &QPushButton::clicked, this,
          [this] { UsunOdpowiedzClick(Repeats::kOne); });
  connect(UsunZdanie, &QPushButton::clicked, this, &Twiedza::UsunZdanieClick);
  connect(Zamknij, &QPushButton::clicked, this, &QWidget::close);
  // Delete asks what the button beside the list it is pressed in asks; in the
  // search field it deletes a letter. A greyed button does nothing.
  for (const auto& [view, button] :
       {std::pair<QWidget*, QPushButton*>{Zdania, UsunZdanie}, {Odpowiedzi, UsunOdpowiedz}}) {
    auto* shortcut = new QShortcut(QKeySequence::Delete, view);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
  connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
}

bool Twiedza::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Szukaj && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == 0) {
      EnterList();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Twiedza::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  GiveFocusBack(parentWidget());
}

void Twiedza::EnterList() {
  Zdania->setFocus(Qt::OtherFocusReason);
  const QModelIndexList chosen = Zdania->selectionModel()->selectedRows();
  if (!chosen.isEmpty()) {
    Zdania->scrollTo(chosen.first());
  } else if (Zdania->currentIndex().isValid()) {
    Zdania->setCurrentIndex(Zdania->currentIndex());
  } else if (list_->rowCount({}) > 0) {
    Zdania->setCurrentIndex(list_->index(0));
  }
}

void Twiedza::Refresh() {
  const std::optional<std::uint32_t> kept =
      chosen_ && StillHolds(*chosen_) ? chosen_ : std::nullopt;
  const auto chosen_in = [](QTreeWidget* tree) -> std::optional<ChosenRow> {
    const QList<QTreeWidgetItem*> items = tree->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    return ChosenRow{items.first()->data(0, kSentenceRole).toUInt(), items.first()->text(0)};
  };
  const std::optional<ChosenRow> answer = chosen_in(Odpowiedzi);
  const std::optional<ChosenRow> question = chosen_in(Pytania);
  // The view keeps its scroll position over the reset, and a turn only adds
  // sentences after the rows it had: the list does not move under the reader.
  found_.clear();
  Search();
  const int row = kept ? list_->RowOf(*kept) : -1;
  // Chosen before it is selected, so that the selection shows nothing twice.
  chosen_ = row >= 0 ? kept : std::nullopt;
  if (row >= 0) Zdania->setCurrentIndex(list_->index(row));
  // At once, with nothing greyed meanwhile: a button that greys with the
  // keyboard on it would pass the keyboard on to the next control.
  ShowSentence(chosen_, answer, question);
}

void Twiedza::SzukajChange() {
  Search();
  ShowSentence(std::nullopt);
}

void Twiedza::Search() {
  const std::string piece = FoldCase(ToCp1250(Szukaj->text()));
  while (!found_.empty() && piece.find(found_.back().first) == std::string::npos) found_.pop_back();
  if (found_.empty()) {
    found_.emplace_back(std::string(), FindSentences(engine_, {}));
  }
  if (found_.back().first != piece) {
    found_.emplace_back(piece, FindSentences(engine_, piece, found_.back().second));
  }
  list_->Show(found_.back().second);
}

void Twiedza::ZdaniaSelect() {
  const QModelIndexList rows = Zdania->selectionModel()->selectedRows();
  std::optional<std::uint32_t> s;
  if (!rows.isEmpty()) s = rows.first().data(kSentenceRole).toUInt();
  // A row past the table belongs to tables that are gone: it shows nothing.
  if (s && *s >= engine_.zdania.size()) s.reset();
  if (s != chosen_) ShowSentence(s);
}

void Twiedza::ShowSentence(std::optional<std::uint32_t> s, const std::optional<ChosenRow>& answer,
                           const std::optional<ChosenRow>& question) {
  chosen_ = s;
  {
    // The buttons follow once the lists are whole.
    const QSignalBlocker quiet_answers(Odpowiedzi);
    Odpowiedzi->clear();
    Pytania->clear();
    if (s) {
      chosen_record_ = engine_.zdania[*s];
      Zdanie->setText(QString::fromUtf8("Zdanie nr %1: %2").arg(*s).arg(Quoted(engine_, *s)));
      Fill(Odpowiedzi, engine_, LearntAnswers(engine_, *s));
      Fill(Pytania, engine_, AnsweredSentences(engine_, *s));
    } else {
      Zdanie->setText(QString::fromUtf8("Wybierz zdanie z listy."));
    }
    const auto choose_again = [](QTreeWidget* tree, const std::optional<ChosenRow>& row) {
      if (!row) return;
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, kSentenceRole).toUInt() == row->sentence && item->text(0) == row->text) {
          tree->setCurrentItem(item);
          return;
        }
      }
    };
    choose_again(Odpowiedzi, answer);
    choose_again(Pytania, question);
  }
  ShowButtons();
}

void Twiedza::ShowButtons() {
  const bool answer = !Odpowiedzi->selectedItems().isEmpty();
  UsunOdpowiedz->setEnabled(answer);
  UsunPowtorzenie->setEnabled(answer);
  const QString no_answer = answer ? QString() : QString::fromUtf8("Najpierw wybierz odpowiedź.");
  UsunOdpowiedz->setToolTip(no_answer);
  UsunPowtorzenie->setToolTip(no_answer);
  // Sentence 0 keeps its place: it is what the first line of a run answers.
  // A tooltip of plain text is not wrapped: short lines fit a small screen.
  UsunZdanie->setEnabled(chosen_ && *chosen_ > 0);
  UsunZdanie->setToolTip(
      !chosen_       ? QString::fromUtf8("Najpierw wybierz zdanie z listy.")
      : *chosen_ > 0 ? QString()
                     : QString::fromUtf8("Zdania nr 0 nie można usunąć:\n"
                                         "pierwsza wypowiedź po każdym uruchomieniu GADAKA\n"
                                         "jest zapamiętywana jako odpowiedź na nie."));
}

bool Twiedza::StillHolds(std::uint32_t s) const {
  return s < engine_.zdania.size() && engine_.zdania[s] == chosen_record_;
}

bool Twiedza::StillChosen(std::uint32_t s) {
  if (chosen_ == s && StillHolds(s)) return true;
  Refresh();
  return false;
}

bool Twiedza::Confirm(const QString& caption, const QString& text) {
  return AskMessageBox(this, QMessageBox::Question, caption, text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Twiedza::UsunOdpowiedzClick(Repeats repeats) {
  const QList<QTreeWidgetItem*> chosen = Odpowiedzi->selectedItems();
  if (chosen.isEmpty() || !chosen_ || !StillChosen(*chosen_)) return;
  const QTreeWidgetItem* item = chosen.first();
  const std::uint32_t k = *chosen_;
  const std::uint32_t v = item->data(0, kSentenceRole).toUInt();
  const std::uint64_t times = item->data(1, kTimesRole).toULongLong();
  // The question's loop runs timers: the idle remark may have changed the tables.
  if (!AskForgetAnswer(this, engine_, k, v, times, repeats) || !StillChosen(k)) return;
  const std::size_t forgotten = ForgetAnswerAsked(this, engine_, progress_, k, v, repeats);
  // An answer left with repeats stays chosen, for the next one to go.
  Refresh();
  if (forgotten > 0) emit Forgot();
}

void Twiedza::UsunZdanieClick() {
  if (!chosen_ || *chosen_ == 0 || !StillChosen(*chosen_)) return;
  const std::uint32_t s = *chosen_;
  const int row = Zdania->currentIndex().row();
  const QString question =
      QString::fromUtf8(
          "Na pewno zapomnieć zdanie %1 razem z jego odpowiedziami i wszędzie tam, gdzie było "
          "odpowiedzią?")
          .arg(Quoted(engine_, s));
  if (!Confirm(QString::fromUtf8("Zapomnieć zdanie?"), question) ||
      !KnowledgeReady(this, engine_, progress_, QString::fromUtf8("Zapomnieć zdanie?")) ||
      !StillChosen(s)) {
    return;
  }
  try {
    ForgetSentence(engine_, s);
  } catch (const std::bad_alloc&) {
    // Nothing was renumbered: the list and the sentence chosen still stand.
    ShowNoMemory(this, QString::fromUtf8("Zapomnieć zdanie?"),
                 QString::fromUtf8("Zdanie nie zostało zapomniane."));
    return;
  }
  // Every sentence found above `s` has a new number, and `s` holds another
  // sentence or none: nothing stays chosen.
  Refresh();
  // The list stays where it was, with nothing chosen, so that a second click
  // cannot remove the next sentence unasked.
  if (list_->rowCount({}) > 0)
    Zdania->scrollTo(list_->index(std::min(row, list_->rowCount({}) - 1)));
  emit Forgot();
}

}  // namespace gadak
