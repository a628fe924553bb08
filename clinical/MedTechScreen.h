#pragma once
// The frame the medical-technology screens share: the tool bar of text
// buttons behind the screen's command right, the patient header that the
// patient-header procedure fills, the search by patient kind, number or
// card, the date range of the orders, and the list of documents that sorts
// on the server. Each screen lays these parts out in its own order (the
// order of making is the order of Tab) and adds its own areas.
#include "app/BaseForms.h"
#include "clinical/MedTechRules.h"
#include "components/WidgetHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ward {

class BoundSelect;
class MedTechListModel;
struct MedTechPatient;
class TWardGrid;

// Field and title of a list column.
using MedTechTitle = std::pair<const char *, const char *>;

// The columns of a document's sub-items as the lists of them show them.
inline constexpr MedTechTitle kMedTechSubItemTitles[] = {
    {"XMMC00", "项目名称"}, {"JGDW00", "结果单位"}, {"CKZ000", "参考值"}, {"BZ0000", "备注"}};

class MedTechScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    ~MedTechScreen() override;

    // Header; a screen makes the ones it shows.
    QLineEdit *EdtXm = nullptr, *EdtXb = nullptr, *EdtKb = nullptr, *EdtCsrq = nullptr, *EdtCh = nullptr,
              *EdtFb = nullptr;
    // Search
    QComboBox *CmbLb = nullptr; // 类别: 门诊, 住院
    QLineEdit *EdtHm = nullptr; // 挂号号 / 住院号
    QPushButton *BtnCard = nullptr;
    QDateEdit *DtpFrom = nullptr, *DtpTo = nullptr;
    // The documents
    TWardGrid *DBGridXm = nullptr;
    MedTechListModel *QryXm = nullptr;

    // Dates from and to today, the focus on the card button, the kind the
    // ward works with by default.
    void FormShow() override;
    // Enter in the number box (with the command right).
    virtual void NumberEntered() {}

protected:
    MedTechScreen(QWidget *parent, const char *objectName, const QString &caption, const QString &action);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // --- commands
    // The tool bar "ToolBar1" with its buttons in the order given, added to
    // `root`.
    QToolBar *addToolBar(QVBoxLayout *root, std::initializer_list<ToolBarButton> buttons);
    // A button of the bar that is not shown.
    static void hideToolButton(QToolBar *bar, QToolButton *button);
    bool allowed() const;
    // A click runs `f` when the user holds the screen's right.
    void onCommand(QAbstractButton *button, std::function<void()> f);
    // The same for a toggle; a press refused is undone.
    void onToggle(QToolButton *button, std::function<void()> f);

    // --- the patient header
    enum HeaderField { Name, Sex, Department, BirthDate, Bed, FeeClass };
    void addHeaderEdits(QWidget *parent, QHBoxLayout *row, std::initializer_list<HeaderField> fields);
    // The balance box; its name and caption are the screen's.
    QComboBox *addBalanceBox(QWidget *parent, QHBoxLayout *row, const char *name, const QString &caption);
    void clearHeader();
    // Ids, number and header of a patient found.
    void showPatient(const MedTechPatient &p);
    // The balance of the kind looked in.
    void showBalance(const MedTechPatient &p, bool inpatient);

    // --- the search
    // "类别" and its box; a change by the user is kindChanged().
    void addKindBox(QWidget *parent, QHBoxLayout *row);
    virtual void kindChanged() {}
    // Sets the kind without calling kindChanged().
    void setKindQuietly(int index);
    void addNumberBox(QWidget *parent, QHBoxLayout *row);
    void addCardButton(QWidget *parent, QHBoxLayout *row);
    // "开单日期" with the two dates; `between` stands between them when given.
    void addDateRange(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &between, bool popup);
    // The number typed: true when it names a patient to look up. A blank
    // number (no kind chosen) or "0" (outpatients) leaves none (false).
    bool numberToLookUp();
    enum class CardOutcome { NoCard, Found, Failed };
    // Reads a card and shows its holder with the kind of his stay and both
    // balances; every failure is told.
    CardOutcome readCardPatient();

    // --- the documents
    // The list of documents with these titles; `parent` places it.
    void addDocumentList(QWidget *parent, std::span<const MedTechTitle> titles);
    // A list of a document's details.
    static TWardGrid *addDetailGrid(QWidget *parent, const char *name, MedTechListModel *model,
                                    std::span<const MedTechTitle> titles);
    // Reads the list; a failure empties it and gives its text.
    std::optional<QString> openDocumentList(const ListSql &list);
    // Only the titled columns are shown, except `except`.
    void showTitledColumns(const char *except = nullptr);
    // The row of a document in the list, -1 when not listed.
    int documentRow(qint64 document) const;

    QString m_action;
    double m_patientId = 0, m_stayId = 0;
    QString m_number;
    bool m_cardRead = false;
    bool m_settingKind = false;
    QComboBox *m_balance = nullptr;
    QStringList m_listFields;
    std::unique_ptr<BoundSelect> m_listSelect;
};

} // namespace ward
