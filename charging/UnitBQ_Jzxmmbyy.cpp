/*
 * Lets the user pick one of the ward's charge templates and review its lines before import.
 * FormShow reads the ward's templates in use into a read-only query model and selects the first
 * one. Each change of the current template calls LoadLines, which reads that template's lines
 * joined to the current charge items into an editable row set. The dialog returns accept on Import
 * and reject on Exit, and the caller reads TemplateId and Lines afterwards. Nothing is written
 * back. Enter in either grid moves to the next cell that can take input.
 */
#include "charging/UnitBQ_Jzxmmbyy.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/PatientMoney.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kJzxmmbyyCaption = QStringLiteral("病区记账项目模板引用");

} // namespace

qint64 TemplateQuantityWhole(const QVariant &quantity)
{
    constexpr qint64 unit = 1'000'000; // MoneyUnits of one
    const MoneyUnits u = moneyUnits(quantity).value_or(0);
    qint64 whole = u / unit;
    qint64 rest = u % unit;
    // The % operator keeps the sign of the dividend. A negative rest is therefore moved into
    // 0..unit-1 with a matching floor, so the comparisons below see a positive fraction.
    if (rest < 0) {
        rest += unit;
        --whole;
    }
    if (rest * 2 > unit || (rest * 2 == unit && whole % 2 != 0))
        ++whole;
    return whole;
}

// The left grid takes about a quarter of the width and the right grid three quarters. Import and
// Exit only close the dialog with accept or reject. The caller does the import.
TfrmBQ_Jzxmmbyy::TfrmBQ_Jzxmmbyy(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Jzxmmbyy"));
    setWindowTitle(kJzxmmbyyCaption);
    resize(760, 420);
    m_templates = std::make_unique<TQueryTableModel>();
    m_lines = std::make_unique<EditRowSet>();
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSourceModel(m_templates.get());
    DBGridEh2 = new TWardGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    m_lines->setColumns({{QStringLiteral("CLBZ00"), QStringLiteral("长期临时")},
                         {QStringLiteral("XMMC00"), QStringLiteral("项目名称")},
                         {QStringLiteral("SFJE00"), QStringLiteral("单价")},
                         {QStringLiteral("CS0000"), QStringLiteral("次数")},
                         {QStringLiteral("DW0000"), QStringLiteral("单位")}});
    m_lines->setPickList(QStringLiteral("CLBZ00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("长期"), QStringLiteral("临时")});
    DBGridEh2->setSourceModel(m_lines.get());
    // Lines are edited through the row set's own delegate. Any key press also starts editing, so
    // typing a number replaces the cell's value.
    DBGridEh2->setItemDelegate(new EditRowSetDelegate(DBGridEh2));
    DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->installEventFilter(this);
    DBGridEh2->installEventFilter(this);

    BtnImport = new QPushButton(QStringLiteral("引用(&I)"), this);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    BtnImport->setAutoDefault(false);
    BtnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    auto *grids = new QHBoxLayout;
    grids->addWidget(DBGridEh1, 1);
    grids->addWidget(DBGridEh2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnImport);
    buttons->addWidget(BtnExit);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grids, 1);
    root->addLayout(buttons);
    // Neither button has autoDefault set, so Enter in a grid does not press one. The event filter
    // handles Enter instead.
    connect(BtnImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &TWardGrid::currentSourceRowChanged, this, [this] { LoadLines(); });
}

TfrmBQ_Jzxmmbyy::~TfrmBQ_Jzxmmbyy() = default;

void TfrmBQ_Jzxmmbyy::FormShow()
{
    TfrmRootModel::FormShow();
    try {
        // Only templates of the current ward with YXFW00 '1' are listed, each joined to its
        // creator's name. The ward id is trimmed and bound as a number.
        m_templates->loadSql(frmDB()->DBHis(),
                             QStringLiteral("SELECT a.MBID00, a.MBMC00, a.SYDXBH, a.CZY000, a.YXFW00, a.CJRQ00, a.CJSJ00, "
                                            "b.ZWXM00 FROM BQ_JZXMMB a JOIN BM_YGBM00 b ON a.CZY000 = b.YGBH00 "
                                            "WHERE a.SYDXBH = :sydxbh AND a.YXFW00 = '1' ORDER BY a.MBID00"),
                             {{QStringLiteral("sydxbh"), CurrentWardId.trimmed().toLongLong()}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kJzxmmbyyCaption, e.text());
        return;
    }
    m_templates->setColumnTitle(QStringLiteral("MBMC00"), QStringLiteral("模板名称"));
    // Every column is hidden except the template name, which is matched without regard to case.
    for (int c = 0; c < m_templates->fieldCount(); ++c)
        DBGridEh1->setColumnHidden(c, m_templates->fieldName(c).compare(QLatin1String("MBMC00"), Qt::CaseInsensitive) != 0);
    if (m_templates->rowCount() > 0)
        DBGridEh1->setCurrentSourceRow(0);
    // LoadLines runs even when no template is listed. TemplateId then gives 0 and the right grid
    // shows the lines read for that id.
    LoadLines();
}

qint64 TfrmBQ_Jzxmmbyy::TemplateId() const
{
    const int row = DBGridEh1->currentSourceRow();
    // Returns 0 before the first load, with no current row, or with a row that is out of range.
    if (!m_templates->isOpen() || row < 0 || row >= m_templates->rowCount())
        return 0;
    return m_templates->value(row, QStringLiteral("MBID00")).toLongLong();
}

void TfrmBQ_Jzxmmbyy::LoadLines()
{
    try {
        // A line whose item is no longer a charge item in force is not shown.
        m_lines->open(frmDB()->DBHis(),
                      QStringLiteral("SELECT a.MBID00, a.CLBZ00, a.SFXMID, b.XMMC00, a.CS0000, b.DW0000, b.SFJE00 "
                                     "FROM BQ_JZMBMX a JOIN VW_BQ_ZYSFXM b ON a.SFXMID = b.SFXMID "
                                     "WHERE a.MBID00 = :mbid00 ORDER BY a.CLBZ00, a.SFXMID"),
                      {{QStringLiteral("mbid00"), TemplateId()}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kJzxmmbyyCaption, e.text());
        return;
    }
    // The lines stay editable for this import only, since the row set is given no statements here.
    // The item name is fixed.
    m_lines->setEditable(true);
    m_lines->setFieldReadOnly(QStringLiteral("XMMC00"), true);
}

bool TfrmBQ_Jzxmmbyy::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next cell that can be typed in, and from the last
    // one to the next row.
    if ((watched == DBGridEh1 || watched == DBGridEh2) && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto *grid = static_cast<TWardGrid *>(watched);
            QAbstractItemModel *m = grid->model();
            QModelIndex i = grid->currentIndex();
            if (!m || !i.isValid())
                return true;
            // Walks to the right, and past the last column wraps to column 0 of the next row. It
            // skips hidden columns, and in the line grid also cells that cannot be edited. In the
            // template grid only the name column is shown, so Enter moves one row down.
            int row = i.row(), col = i.column();
            do {
                if (++col >= m->columnCount()) {
                    col = 0;
                    ++row;
                }
            } while (row < m->rowCount() && (grid->isColumnHidden(col)
                                             || (grid == DBGridEh2 && !(m->flags(m->index(row, col)) & Qt::ItemIsEditable))));
            // If the walk runs past the last row the cursor stays where it is. Enter is still
            // taken, so it never reaches the dialog.
            if (row < m->rowCount())
                grid->setCurrentIndex(m->index(row, col));
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
