/*
 * The frame of the vital-signs screen builds the controls, finds the patient on the login ward,
 * empties the sheets and switches between browsing and editing. FormShow reads the daily kinds and
 * locates the current patient if one is set. LocatePatient fills m_patient and hands a date to
 * ShowWeek. Retyping either number clears the patient and the week through clearPatientFields and
 * clearWeek. Every button and Enter handler runs inside RunGuarded, and setMode decides which
 * controls are open. alignSheets keeps the sheets' day columns over and under the chart's days,
 * and runs again whenever the frame, the chart or the daily sheet is resized.
 */
#include "clinical/UnitBq_Brtzxx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// The menu command that opens the screen; its right covers the commands.
const QString kBrtzxxRight = QStringLiteral("BQ_B_BRTZXX");

// Builds a display-only grid with both headers, the scrollbars and selection turned off. Every
// cell gets a centred item that is enabled but not editable, so later code can call item(r,
// c)->setText without checking for null. A minimum section size of 1 lets alignSheets set the
// narrow columns it computes.
QTableWidget *makeSheet(QWidget *parent, const char *name, int rows, int columns)
{
    auto *t = new QTableWidget(rows, columns, parent);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->hide();
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->hide();
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled);
            t->setItem(r, c, item);
        }
    return t;
}

// Turns 1-based row and column numbers into the table's 0-based item, so cellText(t, 1, 1) reads
// item(0, 0). A position outside the table has no item and gives an empty string.
QString cellText(const QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *i = t->item(row - 1, column - 1);
    return i ? i->text() : QString();
}

} // namespace

TfrmBq_Brtzxx::TfrmBq_Brtzxx(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBq_Brtzxx"));
    setWindowTitle(kBrtzxxCaption);
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1100, 760);
    buildControls();
}

TfrmBq_Brtzxx::~TfrmBq_Brtzxx() = default;

void TfrmBq_Brtzxx::buildControls()
{
    auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    EdtZyh = edit("EdtZyh", false);
    EdtCh = edit("EdtCh", false);
    EdtXm = edit("EdtXm", true);
    EdtKs = edit("EdtKs", true);
    EdtRyrq = edit("EdtRyrq", true);

    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setAutoFillBackground(true);
    // Column 0 holds the row titles, and each day takes six columns after it, so day d spans
    // columns 1+6d to 6+6d (day 1 is columns 7 to 12).
    SheetHeader = makeSheet(PanelMain, "SheetHeader", 4, 43);
    const QStringList titles = {QStringLiteral("日       期"), QStringLiteral("住院日数"), QStringLiteral("手术日数"),
                                QStringLiteral("时间间隔")};
    for (int r = 0; r < 4; ++r)
        SheetHeader->item(r, 0)->setText(titles[r]);
    const QStringList marks = {QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12"),
                               QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12")};
    // Rows 0 to 2 merge each day's six columns into one cell. Row 3 keeps the six columns separate
    // and labels them with the hour marks 4, 8, 12, 4, 8, 12.
    for (int d = 0; d < signs::kWeekDays; ++d) {
        for (int r = 0; r < 3; ++r)
            SheetHeader->setSpan(r, 1 + 6 * d, 1, 6);
        for (int m = 0; m < 6; ++m)
            SheetHeader->item(3, 1 + 6 * d + m)->setText(marks[m]);
    }
    Chart = new signs::TBrtzChart(PanelMain);
    Chart->setObjectName(QStringLiteral("Chart"));
    SheetDaily = makeSheet(PanelMain, "SheetDaily", 8, 8);
    // Both filters send resizes to eventFilter, which realigns the columns once the chart's real
    // width is known.
    SheetDaily->installEventFilter(this);
    Chart->installEventFilter(this);

    auto *panelLayout = new QVBoxLayout(PanelMain);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(SheetHeader);
    panelLayout->addWidget(Chart, 1);
    panelLayout->addWidget(SheetDaily);

    LblReadout = new QLabel(this);
    LblReadout->setObjectName(QStringLiteral("LblReadout"));
    LblReadout->setMinimumHeight(40);
    GrpSign = new QGroupBox(QStringLiteral("当前有效"), this);
    GrpSign->setObjectName(QStringLiteral("GrpSign"));
    auto radio = [this](const char *name, const QString &text) {
        auto *r = new QRadioButton(text, GrpSign);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    RbTw = radio("RbTw", QStringLiteral("体温"));
    RbMb = radio("RbMb", QStringLiteral("脉搏"));
    RbHx = radio("RbHx", QStringLiteral("呼吸"));
    RbSsy = radio("RbSsy", QStringLiteral("收缩压"));
    RbSzy = radio("RbSzy", QStringLiteral("舒张压"));
    RbTw->setChecked(true);
    auto *radios = new QVBoxLayout(GrpSign);
    for (QRadioButton *r : {RbTw, RbMb, RbHx, RbSsy, RbSzy})
        radios->addWidget(r);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnRyz = button("BtnRyz", QStringLiteral("入院周(&T)"));
    BtnSyz = button("BtnSyz", QStringLiteral("上一周(&L)"));
    BtnXyz = button("BtnXyz", QStringLiteral("下一周(&N)"));
    BtnCyz = button("BtnCyz", QStringLiteral("出院周(&B)"));
    BtnRq = button("BtnRq", QStringLiteral("日期(&Q)"));
    BtnWh = button("BtnWh", QStringLiteral("维护(&E)"));
    BtnQx = button("BtnQx", QStringLiteral("取消(&C)"));
    BtnBc = button("BtnBc", QStringLiteral("保存(&S)"));
    BtnDy = button("BtnDy", QStringLiteral("打印(&P)"));
    BtnTc = button("BtnTc", QStringLiteral("退出(&X)"));

    auto *header = new QHBoxLayout;
    auto labelled = [this, header](const QString &text, QLineEdit *e, int stretch) {
        header->addWidget(new QLabel(text, this));
        header->addWidget(e, stretch);
    };
    labelled(QStringLiteral("住院号："), EdtZyh, 2);
    labelled(QStringLiteral("床号："), EdtCh, 1);
    labelled(QStringLiteral("姓名："), EdtXm, 2);
    labelled(QStringLiteral("科室："), EdtKs, 2);
    labelled(QStringLiteral("入院日期："), EdtRyrq, 2);

    auto *side = new QVBoxLayout;
    side->addWidget(GrpSign);
    side->addWidget(LblReadout);
    for (QPushButton *b : {BtnRyz, BtnSyz, BtnXyz, BtnCyz, BtnRq, BtnWh, BtnQx, BtnBc, BtnDy, BtnTc})
        side->addWidget(b);
    side->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(PanelMain, 1);
    body->addLayout(side);
    auto *root = new QVBoxLayout(this);
    root->addLayout(header);
    root->addLayout(body, 1);

    // Wraps a member-function pointer in RunGuarded. BtnBc gets its own lambda below, whose
    // BtnBcClick returns a bool that is discarded.
    auto bind = [this](QPushButton *b, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    bind(BtnRyz, &TfrmBq_Brtzxx::BtnRyzClick);
    bind(BtnSyz, &TfrmBq_Brtzxx::BtnSyzClick);
    bind(BtnXyz, &TfrmBq_Brtzxx::BtnXyzClick);
    bind(BtnCyz, &TfrmBq_Brtzxx::BtnCyzClick);
    bind(BtnRq, &TfrmBq_Brtzxx::BtnRqClick);
    bind(BtnWh, &TfrmBq_Brtzxx::BtnWhClick);
    bind(BtnQx, &TfrmBq_Brtzxx::BtnQxClick);
    connect(BtnBc, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnBcClick(); }); });
    bind(BtnDy, &TfrmBq_Brtzxx::BtnDyClick);
    // Exit goes straight to reject, and reject asks before closing when changes are unsaved.
    connect(BtnTc, &QPushButton::clicked, this, &QDialog::reject);

    // Enter in the admission-number field searches by number, and Enter in the bed field searches
    // by bed.
    connect(EdtZyh, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([this] { LocatePatient(EdtZyh->text(), false); }); });
    connect(EdtCh, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([this] { LocatePatient(EdtCh->text(), true); }); });
    // Typing a new number empties the other number and everything shown.
    connect(EdtZyh, &QLineEdit::textEdited, this, [this] {
        EdtCh->clear();
        clearPatientFields();
    });
    connect(EdtCh, &QLineEdit::textEdited, this, [this] {
        EdtZyh->clear();
        clearPatientFields();
    });
    // Moving the pointer only updates the readout, so unlike the click it is not wrapped in
    // RunGuarded.
    connect(Chart, &signs::TBrtzChart::pointerMoved, this, &TfrmBq_Brtzxx::ChartPointerMoved);
    connect(Chart, &signs::TBrtzChart::clicked, this, [this](double x, double y, int kind, int index) {
        RunGuarded([&] { ChartClicked(x, y, kind, index); });
    });
}

// The right of the menu command is checked before maintaining and before saving.
bool TfrmBq_Brtzxx::guard()
{
    return CommandAllowed(kBrtzxxRight);
}

// The first column of the daily sheet is blanked before readDailyKinds refills it, so no stale
// kind names remain. setMode(false) comes last, so the browse buttons reflect the patient just
// located and editing is off.
void TfrmBq_Brtzxx::FormShow()
{
    TfrmRootModel::FormShow();
    m_pending.clear();
    EdtZyh->setFocus();
    LblReadout->clear();
    clearPatientFields();
    for (int r = 0; r < 8; ++r)
        SheetDaily->item(r, 0)->setText(QString());
    readDailyKinds();
    if (!CurrentPatientZYH.trimmed().isEmpty()) {
        EdtZyh->setText(CurrentPatientZYH.trimmed());
        LocatePatient(EdtZyh->text(), false);
    }
    setMode(false);
}

// The row cap is applied twice, once in the SQL limit and once in the loop guard. Rows beyond the
// kinds read get empty titles.
void TfrmBq_Brtzxx::readDailyKinds()
{
    m_kinds.clear();
    db::Connection &c = frmDB()->DBHis();
    // Ordered first, then limited: the same kinds come first every time.
    db::Query q(c, c.dialect().limitRows(QStringLiteral("SELECT TZLBID, TZMC00 FROM VW_BQ_TZLB00 WHERE SFJBXM = 'N' "
                                                         "ORDER BY TZLBID"),
                                         signs::kDailyRows));
    q.exec();
    while (q.next() && m_kinds.size() < signs::kDailyRows)
        m_kinds.append({q.integer(QStringLiteral("TZLBID")), q.text(QStringLiteral("TZMC00")).trimmed()});
    for (int r = 0; r < signs::kDailyRows; ++r)
        SheetDaily->item(r, 0)->setText(r < m_kinds.size() ? m_kinds[r].name : QString());
}

// The subquery takes the highest ZYID00 for the number or the bed. The outer condition keeps the
// stay only if its current ward is the login ward.
bool TfrmBq_Brtzxx::LocatePatient(const QString &typed, bool byBed)
{
    const QString text = typed.trimmed();
    db::Connection &c = frmDB()->DBHis();
    // The stay of the number (its latest stay), or the patient of the bed,
    // and only while he is on the login ward.
    const QString stay = byBed ? QStringLiteral("(SELECT MAX(ZYID00) FROM BM_CWK000 WHERE CH0000 = :k)")
                               : QStringLiteral("(SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE ZYH000 = :k)");
    db::Query q(c, QStringLiteral("SELECT b.ZYID00, b.ZYH000, b.RYCWH0, b.XM0000, b.XB0000, b.RYRQ00, b.CYDJRQ, "
                                  "m.BMMC00 FROM ZY_BRXXB0 b LEFT JOIN BM_BMBM00 m ON m.BMBH00 = b.DQKS00 "
                                  "WHERE b.ZYID00 = ")
                       + stay + QStringLiteral(" AND b.DQBQ00 = :w"));
    q.bind(QStringLiteral("k"), text).bind(QStringLiteral("w"), CurrentWardNumber());
    q.exec();
    // An empty entry is refused the same way as a failed lookup: a warning, and false with the
    // shown patient left as it was.
    if (text.isEmpty() || !q.next()) {
        ShowWarning(QStringLiteral("无此病人或病人不在本病区出院！"));
        return false;
    }
    SignsPatient p;
    p.zyid = q.integer(QStringLiteral("ZYID00"));
    p.zyh = q.text(QStringLiteral("ZYH000")).trimmed();
    p.bed = q.text(QStringLiteral("RYCWH0")).trimmed();
    p.name = q.text(QStringLiteral("XM0000")).trimmed();
    p.sex = q.text(QStringLiteral("XB0000")).trimmed();
    p.department = q.text(QStringLiteral("BMMC00")).trimmed();
    // Dates are stored as yyyyMMdd text. An empty or unparsable CYDJRQ gives an invalid date,
    // which isDischarged treats as not discharged.
    p.admitted = QDate::fromString(q.text(QStringLiteral("RYRQ00")).trimmed(), QStringLiteral("yyyyMMdd"));
    p.discharged = QDate::fromString(q.text(QStringLiteral("CYDJRQ")).trimmed(), QStringLiteral("yyyyMMdd"));
    p.today = GetServerDateTime().date();
    q.finish();
    m_patient = p;
    // The field the user did not type in is filled from the record: the bed when searching by
    // number, and the number when searching by bed.
    if (byBed)
        EdtZyh->setText(p.zyh);
    else
        EdtCh->setText(p.bed);
    EdtXm->setText(p.name + QLatin1Char(' ') + p.sex);
    EdtKs->setText(p.department);
    EdtRyrq->setText(p.admitted.toString(QStringLiteral("yyyy.MM.dd")));
    // A discharged patient opens on the week of the discharge date, and anyone else on the week of
    // the server's date.
    ShowWeek(p.isDischarged() ? p.discharged : p.today);
    setBrowseButtons();
    return true;
}

// Resetting m_patient makes located() false, so setBrowseButtons disables every browse button as
// well as maintain.
void TfrmBq_Brtzxx::clearPatientFields()
{
    m_patient = SignsPatient();
    EdtXm->clear();
    EdtKs->clear();
    EdtRyrq->clear();
    clearWeek();
    // Clears rows 0 to 2 of the header, while clearWeek clears only rows 0 and 1. Row 3's hour
    // marks are never cleared.
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 43; ++c)
            SheetHeader->item(r, c)->setText(QString());
    setBrowseButtons();
}

// Emptying m_loadedDaily together with the cells keeps HasUnsavedChanges from reporting a
// difference for a week that is no longer shown. The kind names in column 0 stay.
void TfrmBq_Brtzxx::clearWeek()
{
    m_week = signs::WeekSpan();
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 43; ++c)
            SheetHeader->item(r, c)->setText(QString());
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 8; ++c) {
            SheetDaily->item(r, c)->setText(QString());
            m_loadedDaily[r][c - 1].clear();
        }
    Chart->data().clear();
    Chart->setWeekShown(false);
    Chart->update();
}

QString TfrmBq_Brtzxx::HeaderCell(int row, int column) const
{
    return cellText(SheetHeader, row, column);
}

QString TfrmBq_Brtzxx::DailyCell(int row, int column) const
{
    return cellText(SheetDaily, row, column);
}

// Returns early while editing, so browsing stays disabled until the save or the cancel. The
// admission week disables back and to-admission, and the last showable week disables forward and
// to-discharge.
void TfrmBq_Brtzxx::setBrowseButtons()
{
    if (m_editing)
        return;
    const bool shown = m_patient.located() && !m_week.isEmpty();
    const bool first = shown && signs::isAdmissionWeek(m_week, m_patient.admitted);
    const bool last = shown && signs::isLastShowableWeek(m_week, m_patient.today, m_patient.discharged);
    BtnRyz->setEnabled(shown && !first);
    BtnSyz->setEnabled(shown && !first);
    BtnXyz->setEnabled(shown && !last);
    BtnCyz->setEnabled(shown && !last);
    BtnRq->setEnabled(m_patient.located());
    // Maintaining needs a located patient who has no discharge registration.
    BtnWh->setEnabled(m_patient.located() && !m_patient.isDischarged());
}

void TfrmBq_Brtzxx::setMode(bool editing)
{
    m_editing = editing;
    BtnWh->setVisible(!editing);
    BtnQx->setVisible(editing);
    BtnBc->setEnabled(editing);
    // The patient stays the one being edited until the save or the cancel.
    EdtZyh->setReadOnly(editing);
    EdtCh->setReadOnly(editing);
    Chart->setEditing(editing);
    SheetDaily->setSelectionMode(editing ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    SheetDaily->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 8; ++c) {
            // A cell is editable only in a listed kind's row and a day of the week. With 3 kinds
            // and a 5-day week, rows 0 to 2 and columns 1 to 5 open, and the rest stay fixed.
            const bool open = editing && r < m_kinds.size() && c <= m_week.days;
            SheetDaily->item(r, c)->setFlags(open ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                  : Qt::ItemIsEnabled);
        }
    if (editing) {
        for (QPushButton *b : {BtnRyz, BtnSyz, BtnXyz, BtnCyz, BtnRq})
            b->setEnabled(false);
    } else {
        setBrowseButtons();
    }
}

void TfrmBq_Brtzxx::resizeEvent(QResizeEvent *event)
{
    TfrmRootModel::resizeEvent(event);
    alignSheets();
}

// The event is always passed on to the base filter, so realigning never swallows a resize.
bool TfrmBq_Brtzxx::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == SheetDaily || watched == Chart) && event->type() == QEvent::Resize)
        alignSheets();
    return TfrmRootModel::eventFilter(watched, event);
}

// The sheets' day columns stand over and under the chart's days.
void TfrmBq_Brtzxx::alignSheets()
{
    // A chart that has not been laid out yet has no width, so the columns keep their sizes.
    const int w = Chart->width();
    if (w <= 0)
        return;
    // The geometry is requested at ten times the chart's size and divided back, so the plot's left
    // edge and the width of one hour keep a fractional part.
    const signs::ChartGeometry g = signs::chartGeometry(QRect(0, 0, w * 10, 1000));
    const double left = g.plot.left() / 10.0;
    const double hour = g.plot.width() / 10.0 / signs::kWeekHours;
    SheetHeader->setColumnWidth(0, int(left));
    // Each width is the difference between rounded cumulative edges, so rounding never builds up
    // across the columns. With left 60.5 and an hour of 2.2, the edges are 60, 69, 78, 86, giving
    // widths 9, 9, 8.
    for (int c = 1; c < 43; ++c)
        SheetHeader->setColumnWidth(c, int(left + hour * 4 * c) - int(left + hour * 4 * (c - 1)));
    SheetDaily->setColumnWidth(0, int(left));
    // A daily column covers 24 hours, so its edges line up with every fourth edge of the four-hour
    // header columns.
    for (int c = 1; c < 8; ++c)
        SheetDaily->setColumnWidth(c, int(left + hour * 24 * c) - int(left + hour * 24 * (c - 1)));
    const int rowHeight = SheetHeader->fontMetrics().height() + 6;
    for (int r = 0; r < 4; ++r)
        SheetHeader->setRowHeight(r, rowHeight);
    for (int r = 0; r < 8; ++r)
        SheetDaily->setRowHeight(r, rowHeight);
    // The fixed sheet heights leave all remaining height to the chart, which has stretch 1 in the
    // panel layout.
    SheetHeader->setFixedHeight(rowHeight * 4 + 2 * SheetHeader->frameWidth());
    SheetDaily->setFixedHeight(rowHeight * 8 + 2 * SheetDaily->frameWidth());
}

} // namespace ward
