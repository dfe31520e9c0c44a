// The Archive view of the window: an archive of a few imported missions
// listed, filtered and sorted by the database; a double click opens a
// mission in the main view; selected missions overlaid; an archive that
// cannot be opened; Save indexing the data files it writes.
#include "archive/Archive.h"
#include "base/QtMessagePoster.h"
#include "base/TextTable.h"
#include "mainwnd/ArchiveSettingsDlg.h"
#include "mainwnd/ArchiveTableModel.h"
#include "mainwnd/ArchiveWindow.h"
#include "mainwnd/MainDialog.h"
#include "mainwnd/SaveKinds.h"
#include "mainwnd/WindowArchive.h"
#include "support/MissionFiles.h"
#include "support/TempDir.h"
#include "views/OverlayGraph.h"
#include "views/SummaryPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const MissionPlan kPlans[] = {
    {"UTH26060101", 1, true, 50},
    {"UTH26060101", 5, false, 60},
    {"UT326060102", 3, true, 70},
    {"UT326060102", 9, false, 40},
};

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QString TavoFilter()
{
    for (const SaveKind& kind : SaveKinds())
        if (QLatin1String(kind.extension) == QLatin1String("tavo"))
            return FilterText(kind, kDefaultDisplay.language);
    return {};
}

class ArchiveView : public ::testing::Test {
protected:
    ArchiveView()
    {
        InstallQtMessagePoster();
        CWindowArchive::StoreAddress(ArchivePath());
        dialog.SetSaveFileChooser([this](const QString&, const QStringList&) { return choice; });
    }
    ~ArchiveView() override
    {
        CWindowArchive::StoreAddress({});
        SetMessagePoster({});
    }

    QString ArchivePath() const { return folder.path(QStringLiteral("archive.sqlite")); }
    QString MissionPath(int i) const { return folder.path(QStringLiteral("mission%1.tavo").arg(i)); }

    // Writes the four missions and imports them as another station would.
    void ImportMissions()
    {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(WriteMission(MissionPath(i), kPlans[i]));
            ASSERT_EQ(dialog.WindowArchive().Import(MissionPath(i)).outcome, ImportResult::Indexed);
        }
    }

    CArchiveWindow& View()
    {
        QTest::mouseClick(dialog.Control<QPushButton>(CMainDialog::IDC_ARCHIVE), Qt::LeftButton);
        Settle();
        return *dialog.ArchiveView();
    }

    // The logger IDs and sample counts of the rows listed, top to bottom.
    static QStringList Listed(CArchiveWindow& view)
    {
        QStringList rows;
        for (int r = 0; r < view.Model()->rowCount(); ++r)
            rows << view.Model()->Row(r).loggerId + QLatin1Char('/') + QString::number(view.Model()->Row(r).samples);
        return rows;
    }

    static void DoubleClickRow(CArchiveWindow& view, int row)
    {
        QTableView* table = view.Table();
        const QPoint at = table->visualRect(view.Model()->index(row, 0)).center();
        // A view takes a double click on the row its first press went to.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        Settle();
    }

    static void SelectRows(CArchiveWindow& view, std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = view.Table()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(view.Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString IdShown() const { return dialog.Summary()->Static(CSummaryPage::IDC_ID_VALUE)->text().trimmed(); }

    void OpenMissionAndSave(const QString& typed, const QString& filter)
    {
        ASSERT_TRUE(WriteMission(folder.path(QStringLiteral("shown.tavo")), kPlans[2]));
        ASSERT_TRUE(dialog.OpenDataFile(folder.path(QStringLiteral("shown.tavo")), QStringLiteral("shown.tavo")));
        choice = {out.path(typed), filter};
        dialog.OnSave();
        Settle();
    }

    TempDir folder, out;
    CMainDialog dialog{{TempUnit::Celsius}, QSize(1920, 1080)};
    CMainDialog::SaveChoice choice;
};

TEST_F(ArchiveView, ListsTheMissionsTheFiltersLetThroughNewestFirstAndSortsByTheDatabase)
{
    ImportMissions();
    CArchiveWindow& view = View();
    const struct {
        const char* name;
        QString id;
        int fromDay, toDay; // 0: no bound
        bool alarms;
        QStringList expected;
    } cases[] = {
        {"all", {}, 0, 0, false, {"UT326060102/40", "UTH26060101/60", "UT326060102/70", "UTH26060101/50"}},
        {"one logger", "UT326060102", 0, 0, false, {"UT326060102/40", "UT326060102/70"}},
        {"with alarms", {}, 0, 0, true, {"UT326060102/70", "UTH26060101/50"}},
        {"ending on or after the 4th", {}, 4, 0, false, {"UT326060102/40", "UTH26060101/60"}},
        {"starting on or before the 4th", {}, 0, 4, false, {"UT326060102/70", "UTH26060101/50"}},
        {"range and alarms", {}, 2, 6, true, {"UT326060102/70"}},
        {"logger and alarms", "UTH26060101", 0, 0, true, {"UTH26060101/50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.IdFilter()->clear();
        QTest::keyClicks(view.IdFilter(), c.id);
        QTest::keyClick(view.IdFilter(), Qt::Key_Return);
        view.FromCheck()->setChecked(c.fromDay > 0);
        view.FromEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(JuneTime(c.fromDay > 0 ? c.fromDay : 1, 0)));
        view.ToCheck()->setChecked(c.toDay > 0);
        view.ToEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(JuneTime(c.toDay > 0 ? c.toDay : 1, 0)));
        view.AlarmsCheck()->setChecked(c.alarms);
        Settle();
        EXPECT_EQ(Listed(view), c.expected);
        EXPECT_EQ(view.TotalText(), QStringLiteral("Missions: %1").arg(c.expected.size()));
    }

    view.IdFilter()->clear();
    QTest::keyClick(view.IdFilter(), Qt::Key_Return);
    view.FromCheck()->setChecked(false);
    view.ToCheck()->setChecked(false);
    view.AlarmsCheck()->setChecked(false);
    view.Table()->sortByColumn(CMissionModel::ColSamples, Qt::AscendingOrder);
    EXPECT_EQ(Listed(view), (QStringList{"UT326060102/40", "UTH26060101/50", "UTH26060101/60", "UT326060102/70"}));
    EXPECT_EQ(view.Model()->headerData(CMissionModel::ColSamples, Qt::Horizontal).toString(), "Samples");
    EXPECT_TRUE(view.StatusText().isEmpty()) << view.StatusText().toStdString();
}

TEST_F(ArchiveView, ADoubleClickOpensTheMissionInTheMainViewAndAMissingFileSaysSo)
{
    ImportMissions();
    CArchiveWindow& view = View();
    ASSERT_EQ(view.Model()->rowCount(), 4);
    DoubleClickRow(view, 2); // the mission of the 3rd
    EXPECT_EQ(IdShown(), "UT326060102");
    EXPECT_EQ(dialog.Connection().Record().m_nCount, 70);
    EXPECT_EQ(dialog.StatusText(), GetText(TextId::FileOpened, 0) + "mission2.tavo");

    ASSERT_TRUE(QFile::remove(MissionPath(1)));
    dialog.WindowArchive().Reset(); // the Refresh button
    Settle();
    ASSERT_EQ(view.Model()->Row(1).loggerId, "UTH26060101");
    EXPECT_TRUE(view.Model()->data(view.Model()->index(1, CMissionModel::ColFile)).toString().endsWith(" (missing)"));
    DoubleClickRow(view, 1);
    const QString missing = " The data file is missing: " + MissionPath(1);
    EXPECT_EQ(dialog.StatusText(), missing);
    EXPECT_EQ(view.StatusText(), missing.trimmed());
    EXPECT_EQ(IdShown(), "UT326060102"); // the main view keeps what it showed
}

TEST_F(ArchiveView, TheSelectedMissionsAreOverlaidAndAMissingOneIsNamed)
{
    ImportMissions();
    CArchiveWindow& view = View();
    QPushButton* overlayButton = view.OverlayButton();
    EXPECT_EQ(overlayButton->text(), "Overlay");

    QTest::mouseClick(overlayButton, Qt::LeftButton);
    EXPECT_EQ(view.StatusText(), "Select 1 to 10 missions to overlay.");
    EXPECT_TRUE(view.Overlay()->Missions().empty());

    SelectRows(view, {3, 0, 2});
    QTest::mouseClick(overlayButton, Qt::LeftButton);
    const auto& overlaid = view.Overlay()->Missions();
    ASSERT_EQ(overlaid.size(), 3u);
    EXPECT_EQ(overlaid[0].loggerId, "UT326060102");
    EXPECT_EQ(overlaid[0].times.size(), 40u);
    EXPECT_EQ(overlaid[1].times.size(), 70u);
    EXPECT_EQ(overlaid[2].loggerId, "UTH26060101");
    EXPECT_EQ(overlaid[2].start, JuneTime(1, 8));
    EXPECT_TRUE(view.HumidityChoice()->isEnabled());
    QTest::mouseClick(view.ElapsedChoice(), Qt::LeftButton);
    EXPECT_EQ(view.Overlay()->TimeMode(), OverlayTime::Elapsed);
    EXPECT_EQ(view.Overlay()->View().from, 0);
    EXPECT_TRUE(view.StatusText().isEmpty()) << view.StatusText().toStdString();

    ASSERT_TRUE(QFile::remove(MissionPath(3))); // row 0
    SelectRows(view, {0, 2});
    QTest::mouseClick(overlayButton, Qt::LeftButton);
    ASSERT_EQ(view.Overlay()->Missions().size(), 1u);
    EXPECT_FALSE(view.HumidityChoice()->isEnabled()); // the one left has no humidity
    EXPECT_EQ(view.StatusText(), "Not overlaid: UT326060102 (The data file is missing: " + MissionPath(3) + ")");
}

TEST_F(ArchiveView, SaveOfADataFileAddsItToTheArchiveAndTheViewShowsIt)
{
    CArchiveWindow& view = View();
    EXPECT_EQ(view.TotalText(), "Missions: 0");
    OpenMissionAndSave(QStringLiteral("run1"), TavoFilter());
    // The save's own message only: the archive took the file.
    EXPECT_EQ(dialog.StatusText(), GetText(TextId::FileSaved, 0) + "run1.tavo");
    EXPECT_EQ(view.TotalText(), "Missions: 1");
    ASSERT_EQ(view.Model()->rowCount(), 1);
    EXPECT_EQ(view.Model()->Row(0).file, QFileInfo(out.path("run1.tavo")).absoluteFilePath());
    EXPECT_EQ(view.Model()->Row(0).loggerId, "UT326060102");

    OpenMissionAndSave(QStringLiteral("run1"), QStringLiteral("CSV File (*.csv)"));
    EXPECT_EQ(dialog.StatusText(), GetText(TextId::FileSaved, 0) + "run1.csv");
    EXPECT_EQ(view.TotalText(), "Missions: 1"); // only data files are indexed
}

TEST_F(ArchiveView, AnArchiveThatCannotBeOpenedIsSaidAndSaveStillWritesTheFile)
{
    QFile blocker(folder.path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CWindowArchive::StoreAddress(folder.path(QStringLiteral("blocker/archive.sqlite")));
    CArchiveWindow& view = View();
    EXPECT_TRUE(view.StatusText().startsWith("The archive cannot be opened: ")) << view.StatusText().toStdString();
    EXPECT_TRUE(view.StatusText().contains("blocker")) << view.StatusText().toStdString();
    EXPECT_EQ(view.Model()->rowCount(), 0);

    OpenMissionAndSave(QStringLiteral("run1"), TavoFilter());
    const QString saved = GetText(TextId::FileSaved, 0) + "run1.tavo";
    EXPECT_TRUE(dialog.StatusText().startsWith(saved + "  Not added to the archive: "))
        << dialog.StatusText().toStdString();
    EXPECT_GT(dialog.StatusText().size(), saved.size() + 30);
    CLoggerRecord back;
    EXPECT_EQ(OpenDataFileRecord(out.path("run1.tavo"), back, kDefaultDisplay), OpenDataResult::Loaded);
    EXPECT_EQ(back.m_nCount, 70);

    // The settings dialog refuses a password and takes a usable address.
    CArchiveSettingsDlg settings(0, &view);
    settings.AddressEdit()->setText(QStringLiteral("postgresql://ann:s3cret@db.example/archive"));
    settings.accept();
    EXPECT_NE(settings.result(), QDialog::Accepted);
    EXPECT_TRUE(settings.Refusal().contains("password")) << settings.Refusal().toStdString();
    EXPECT_FALSE(settings.Refusal().contains("s3cret"));
    EXPECT_EQ(CWindowArchive::StoredAddress(), folder.path(QStringLiteral("blocker/archive.sqlite")));
    settings.AddressEdit()->setText(ArchivePath());
    settings.accept();
    EXPECT_EQ(settings.result(), QDialog::Accepted);
    EXPECT_EQ(CWindowArchive::StoredAddress(), ArchivePath());
    dialog.WindowArchive().Reset(); // what the view does after OK
    Settle();
    EXPECT_TRUE(view.StatusText().isEmpty()) << view.StatusText().toStdString();
    EXPECT_EQ(view.TotalText(), "Missions: 0");
}

} // namespace
