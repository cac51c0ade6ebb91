/*
 * Tests the tool windows: the system information form builds its tree from a fake machine, with
 * and without null values and the management classes; the about box shows its texts and picture,
 * or no picture without its module; the speedometer form pings a host and shows readings, timeouts
 * and unknown hosts; and the menu commands make each window once and show it again. The SysInfo
 * tests give the form the root of a fake machine filled per test. The Speedometer tests make the
 * form only after the session's mode and host are set.
 */
#include "tools/ui/ToolWindows.h"

#include "core/MachineQueries.h"
#include "core/ProgramModules.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "core/WmiQuery.h"
#include "platform/Qddll.h"
#include "support/FakeLink.h"
#include "support/FakeMachine.h"
#include "support/PingNamespace.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "tools/ui/NeedleGauge.h"
#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"
#include "ui/EventLoopWaits.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

using namespace qdm;

namespace {

// The tree as lines, two blanks of indentation per level.
QStringList TreeLines(const QTreeWidget *Tree)
{
    QStringList lines;
    // walk is a std::function so the lambda can call itself; each item's line comes before its
    // children's, depth first, so the list keeps the tree's order.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *i, int d) {
        lines << QString(d * 2, QLatin1Char(' ')) + i->text(0);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c), d + 1);
    };
    for (int t = 0; t < Tree->topLevelItemCount(); ++t)
        walk(Tree->topLevelItem(t), 0);
    return lines;
}

// A desktop machine with its firmware table and one x86 processor package.
void FillDesktop(const test::FakeMachine &M)
{
    // The kernel release gives the expected major, minor and build lines (6, 1 and 0); NAME from
    // os-release becomes the operating system line and VERSION its service pack line.
    M.Kernel("6.1.0-18-amd64");
    M.Write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                              "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n");
    M.Write("proc/cpuinfo", test::kCpuInfoX86);
    // product_serial appears twice in the expected tree, as the product's IdentifyingNumber and as
    // the BIOS SerialNumber.
    M.Dmi({{"board_name", "PRIME B450M-A"},
           {"board_vendor", "ASUSTeK COMPUTER INC."},
           {"board_serial", "190436781300523"},
           {"product_name", "System Product Name"},
           {"product_uuid", "4c4c4544-0042"},
           {"sys_vendor", "ASUS"},
           {"product_version", "1.0"},
           {"product_serial", "SN-77"}});
}

// Each test gets a new temporary home and an empty fake machine, filled only by what the test
// writes.
struct SysInfo : ::testing::Test {
    test::TempHome home;
    test::FakeMachine machine;

    // The tree fills only after the form is shown, so this waits for a first top-level item;
    // EXPECT rather than ASSERT lets a timeout still return the lines for comparison.
    QStringList Built(TSysInfoForm &Form)
    {
        Form.show();
        EXPECT_TRUE(
            test::RunUntil([&] { return Form.SysInfoTreeView()->topLevelItemCount() > 0; }));
        return TreeLines(Form.SysInfoTreeView());
    }
};

} // namespace

TEST_F(SysInfo, TheTreeHoldsTheMachinesFactsInOrder)
{
    FillDesktop(machine);
    TSysInfoForm form(machine.Root());
    const QStringList lines = Built(form);
    // Taken from the same helper the form uses on the same root, so the expected line does not
    // depend on one fixed serial.
    const QString volume = WinToQString(VolumeSerialText("C:\\", MachineFiles(machine.Root())));
    const QStringList expected = {
        "System",
        "  Computer System Product",
        "    IdentifyingNumber: SN-77",
        "    Name: System Product Name",
        "    UUID: 4c4c4544-0042",
        "    Vendor: ASUS",
        "    Version: 1.0 (not used in Win95)",
        "  Software",
        "    Operating system",
        "      Debian GNU/Linux",
        "        Major version: 6",
        "        Minor version: 1",
        "        Build: 0",
        "        PlatformID: Udefined",
        "        Service Pack: 12 (bookworm)",
        "  Hardware",
        "    BaseBoard",
        "      Name: Base Board",
        "      Product: PRIME B450M-A",
        "      SerialNumber: 190436781300523",
        "      Manufacturer: ASUSTeK COMPUTER INC.",
        "    Processor",
        "      Processor Specification",
        "        Caption: x86_64 Family 6 Model 158 Stepping 10",
        "        Name: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz",
        "        Description: x86_64 Family 6 Model 158 Stepping 10",
        "        ProcessorId: BFEBFBFF000906EA",
        "        Processor type: Intel Undefined (6)",
        // x64, a code the table has no row for; the family is null without
        // the firmware's processor record.
        "        Architecture: 9 (Result code unsupported)",
        "        Level: 6",
        "        Version: Model 158, Stepping 10",
        "        Revision: 40458",
        "        Stepping: 10",
        "        AddressWidth: 64 [Bits]",
        "        DataWidth: 64 [Bits]",
        "        CurrentClockSpeed: 3192 [MHz]",
        "        Manufacturer: GenuineIntel",
        "      Processor in the system",
        "        DeviceID: CPU0",
        "        Role: CPU",
        "        ProcessorType: 3 (Central Processor)",
        "        PowerManagementSupported: False",
        "      Run-time Parameters",
        "        Availability: 3 (Running/Full Power)",
        "        Status: OK",
        "        CPUStatus: 1 (CPU Enabled)",
        "        StatusInfo: 3 (Enabled)",
        "      Errors",
        "    BIOS",
        "      SerialNumber: SN-77",
        "    Disk Drives",
        "      Main HD",
        "        C: Volume ID: " + volume,
        "    Network Adapter",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(form.WindowsVersionCode(), LinuxVersionCode);
    // Once built, the status bar shows nothing and the progress bar is back at 0.
    EXPECT_TRUE(form.StatusBar1()->currentMessage().isEmpty());
    EXPECT_EQ(form.ProgressBar1()->value(), 0);
    const QTreeWidgetItem *system = form.SysInfoTreeView()->topLevelItem(0);
    EXPECT_TRUE(system->isExpanded());
    // child(2) is Hardware, after Computer System Product and Software.
    EXPECT_TRUE(system->child(2)->isExpanded()) << "Hardware";

    // Shown again, it neither builds again nor doubles the tree.
    form.hide();
    form.show();
    // A predicate that is never true just runs the event loop for 100 ms, giving a second build
    // the time to show if one were started.
    test::RunUntil([] { return false; }, 100);
    EXPECT_EQ(TreeLines(form.SysInfoTreeView()), expected);

    // "Show NULL values" rebuilds it with the properties that have none.
    form.CheckBox1()->click();
    // Read right after the click with no wait, so the rebuild has to finish while the click is
    // handled.
    const QStringList all = TreeLines(form.SysInfoTreeView());
    // indexOf gives -1 for a line that is absent, so EXPECT_GE(..., 0) checks only that the line
    // is there.
    const auto at = [&](const char *line) { return all.indexOf(QString::fromUtf8(line)); };
    // Null properties take their place among the others, e.g. SKUNumber right after the product's
    // Name.
    EXPECT_EQ(at("    SKUNumber: null"), at("    Name: System Product Name") + 1);
    EXPECT_EQ(at("        UniqueId: null (Probably CPU does not support a CPUID instruction.)"),
              at("        ProcessorId: BFEBFBFF000906EA") + 1);
    EXPECT_GE(at("        OtherFamilyDescription: null (Should be set to NULL when the "
                 "\"Family\" property is any value other than \"Other\")"),
              0);
    EXPECT_GE(at("        CurrentVoltage: null (Not set. Probably SMBIOS does not designate a "
                 "voltage value.)"),
              0);
    EXPECT_GE(at("        UpgradeMethod: null"), 0);
    EXPECT_EQ(at("        ConfigManagerErrorCode: null (Unknown error.)"), at("      Errors") + 1);
    EXPECT_EQ(at("        Family: null (Unknown error.)"),
              at("        Architecture: 9 (Result code unsupported)") + 1);
    // The null properties: 1 of the product, 4 of the board, 6 + 8 + 1 + 5 of
    // the processor's groups, 1 of the firmware.
    EXPECT_EQ(all.size(), expected.size() + 26);
    // The top item stays expanded after the rebuild.
    EXPECT_TRUE(form.SysInfoTreeView()->topLevelItem(0)->isExpanded());
}

// Only the kernel is written: no os-release, cpuinfo or firmware table, so the system name falls
// back to "Linux" with an empty service pack.
TEST_F(SysInfo, WithoutTheManagementClassesTheStructureStays)
{
    // No processor blocks: the classes do not answer.
    machine.Kernel("5.10.0");
    TSysInfoForm form(machine.Root());
    const QStringList lines = Built(form);
    const QStringList expected = {
        "System",
        "  Computer System Product",
        "  Software",
        "    Operating system",
        "      Linux",
        "        Major version: 5",
        "        Minor version: 10",
        "        Build: 0",
        "        PlatformID: Udefined",
        "        Service Pack: ",
        "  Hardware",
        "    BaseBoard",
        "    Processor",
        "      Processor Specification",
        "        Processor type: ",
        "        Revision: Processor revision is not available in this version.",
        "      Processor in the system",
        "      Run-time Parameters",
        "      Errors",
        "    BIOS",
        "    Disk Drives",
        "      Main HD",
        "        C: Volume ID: " +
            WinToQString(VolumeSerialText("C:\\", MachineFiles(machine.Root()))),
        "    Network Adapter",
    };
    EXPECT_EQ(lines, expected);
    // The failure of the management query is reported in the status bar instead of being left
    // empty.
    EXPECT_EQ(form.StatusBar1()->currentMessage(), WinToQString(WmiFailureText()));
}

TEST(AboutBox, ShowsItsTextsAndHidesOnOk)
{
    // QDM_MODULE_DIR is where the picture module is found; the next test gives a directory without
    // it.
    TAboutBox box(nullptr, QDM_MODULE_DIR);
    box.show();
    // The JPEG picture, decoded by the picture module: a blue plate.
    const QImage picture = box.findChild<QLabel *>("Image1")->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(105, 105));
    const QColor plate = picture.pixelColor(15, 95);
    // A tolerant colour check on one pixel rather than exact values, since decoding may vary
    // slightly.
    EXPECT_GT(plate.blue(), plate.red() + 40);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("О программе Zuzade-RU"));
    EXPECT_EQ(box.ProductName()->text(), QString::fromUtf8("Тевралин™: Zuzade-RUM. "));
    EXPECT_EQ(box.Version()->text(),
              QString::fromUtf8("Версия 1.99.99 G8; QDDLL:") +
                  QString::fromLatin1(qddll::qddllver()) +
                  QString::fromUtf8("версия TCP-IP моста: ZRK-IP Bridge v.1.9U"));
    const QStringList memo = box.CreditsMemo()->toPlainText().split(QLatin1Char('\n'));
    // Fifteen lines: two empty, then from index 2 to 13 text on even indices and empty lines on
    // odd ones, and the language last.
    ASSERT_EQ(memo.size(), 15);
    EXPECT_TRUE(memo[0].isEmpty());
    EXPECT_TRUE(memo[1].isEmpty());
    for (int i = 2; i < 14; ++i)
        EXPECT_EQ(memo[i].isEmpty(), i % 2 == 1) << i;
    EXPECT_EQ(memo[14], QString::fromUtf8("Язык Русский (Russian)"));
    EXPECT_TRUE(box.CreditsMemo()->isReadOnly());
    EXPECT_TRUE(box.OKButton()->isDefault());
    // OK hides the box; the object lives on, on the stack.
    box.OKButton()->click();
    EXPECT_FALSE(box.isVisible());
}

// Without the picture module the box shows no picture, and the log says
// why.
TEST(AboutBox, WithoutThePictureModuleShowsNoPicture)
{
    test::TempHome home;
    // The empty temporary home has no picture module, and the log is written there, so readFile
    // finds the module file named in it.
    TAboutBox box(nullptr, home.dir());
    EXPECT_TRUE(box.findChild<QLabel *>("Image1")->pixmap().isNull());
    EXPECT_NE(home.readFile("qdm.log.txt").find(kJpegModuleFile), std::string::npos);
}

namespace {

struct Speedometer : ::testing::Test {
    // The session is shared with the form, so changing TcpMode or the host later reaches the
    // running form.
    Session S;
    // Made by each test once its network is in place: the echo's worker
    // thread lives where the form was made.
    std::unique_ptr<TSpeedometerForm> form;

    // The mode and host are set before the form is made, since the echo worker starts with it.
    void Make(const std::string &Host)
    {
        S.TcpMode = true;
        S.IdTCPClient1.Host = Host;
        form = std::make_unique<TSpeedometerForm>(S);
    }
    // Converted with QStringToWin so statuses compare with the test's _w literals.
    std::string Status() const { return QStringToWin(form->StatusText()->text()); }
    // Waits for the next status that differs from the one shown now.
    bool NextStatus(int Ms = 5000)
    {
        const std::string before = Status();
        // False when the status does not change within Ms.
        return test::RunUntil([&] { return Status() != before; }, Ms);
    }
};

} // namespace

TEST_F(Speedometer, OverTheExchangeDirectoryThereIsNoHostToPing)
{
    Make("127.0.0.1");
    // Switched off after the form was made: the form reads the mode when it measures, not when
    // made.
    S.TcpMode = false;
    form->show();
    // The needle is moved off 0 first so that the reset to 0 can be seen.
    form->Speedometer()->SetPosition(50);
    ASSERT_TRUE(NextStatus());
    EXPECT_EQ(Status(), "Связь через каталог обмена: узла для ping нет"_w);
    EXPECT_EQ(form->Panel1()->text(), QStringLiteral("Host: "));
    EXPECT_EQ(form->Speedometer()->Position(), 0);
    EXPECT_FALSE(form->Measuring());
    // Closing stops the measurements; showing again starts them, without
    // the reading of before as if it were current.
    form->close();
    EXPECT_FALSE(form->SpeedoMeterTimer().isActive());
    form->show();
    EXPECT_TRUE(form->SpeedoMeterTimer().isActive());
    // Shown again, the status starts empty rather than with the earlier message.
    EXPECT_EQ(Status(), "");
}

TEST_F(Speedometer, ReadsARealDelayAndStaysResponsiveWhileItWaits)
{
    test::PingNamespace ns;
    // The test needs a network namespace with a delayed host; without it, it is skipped with the
    // reason.
    if (!ns.Ready())
        GTEST_SKIP() << ns.Why();
    Make(ns.DelayedHost());
    form->show();
    // Three readings, each taken as its echo ends; the least of them is the
    // delay (a busy machine may add to one echo, never take from it).
    const std::regex reading("Round trip time: ([0-9]+) ms");
    std::vector<int> readings;
    bool wasMeasuring = false;
    test::RunUntil(
        [&] {
            const bool measuring = form->Measuring();
            std::smatch m;
            const std::string status = Status();
            // A reading is taken on the edge from measuring to idle, i.e. when one echo has ended.
            if (wasMeasuring && !measuring) {
                EXPECT_TRUE(std::regex_match(status, m, reading)) << status;
                if (!m.empty()) {
                    readings.push_back(std::stoi(m[1]));
                    // The needle shows 100 minus the milliseconds: a 25 ms reading puts it at 75.
                    EXPECT_EQ(form->Speedometer()->Position(), 100 - readings.back());
                }
            }
            wasMeasuring = measuring;
            return readings.size() >= 3;
        },
        8000);
    ASSERT_EQ(readings.size(), 3u);
    const int least = *std::min_element(readings.begin(), readings.end());
    EXPECT_GE(least, 10) << "delay by " << ns.DelayBy();
    EXPECT_LE(least, 40) << "delay by " << ns.DelayBy();
    EXPECT_EQ(form->Panel1()->text().toStdString(), "Host: " + ns.DelayedHost());

    // A host that never answers: while the echo waits, the window takes its
    // input; "Timeout" and "TIMEOUT" in turn, the needle at 0.
    form->SetEchoTimeoutMs(1500);
    S.IdTCPClient1.Host = test::PingNamespace::SilentHost();
    // Waits until an echo to the new host is running, so the key below arrives while it waits.
    ASSERT_TRUE(test::RunUntil(
        [&] { return form->Measuring() && form->Panel1()->text().endsWith("10.77.0.3"); }));
    bool keyWhileMeasuring = false;
    // Records whether an echo was in progress when the key reached the form; returning false lets
    // the key through.
    struct KeyWatch : QObject {
        bool *seen;
        const TSpeedometerForm *form;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                *seen = form->Measuring();
            return false;
        }
    } watch;
    watch.seen = &keyWhileMeasuring;
    watch.form = form.get();
    form->installEventFilter(&watch);
    // Posted, not sent, so it is handled only if the event loop keeps running while the echo
    // waits.
    QCoreApplication::postEvent(form.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    std::vector<std::string> seen;
    std::vector<int> needles;
    test::RunUntil(
        [&] {
            // Each new status is kept with the needle position at that moment.
            if (seen.empty() || seen.back() != Status()) {
                seen.push_back(Status());
                needles.push_back(form->Speedometer()->Position());
            }
            return Status() == "TIMEOUT";
        },
        8000);
    EXPECT_TRUE(keyWhileMeasuring) << "the key waited for the echo";
    ASSERT_GE(seen.size(), 2u);
    // Only the last two count: statuses from the earlier host may come before them.
    const std::vector<std::string> last(seen.end() - 2, seen.end());
    EXPECT_EQ(last, (std::vector<std::string>{"Timeout", "TIMEOUT"}));
    EXPECT_EQ(std::vector<int>(needles.end() - 2, needles.end()), std::vector<int>(2, 0));

    // A host that cannot be found: the failure shows, not the last reading.
    S.IdTCPClient1.Host = ns.DelayedHost();
    // A real reading first, so the failure that follows is shown over it.
    ASSERT_TRUE(test::RunUntil([&] { return Status().rfind("Round", 0) == 0; }, 5000));
    S.IdTCPClient1.Host = "no-such-host.invalid";
    ASSERT_TRUE(NextStatus(5000));
    EXPECT_EQ(Status(), "Узел не найден: no-such-host.invalid"_w);
    EXPECT_EQ(form->Speedometer()->Position(), 0);
    form->removeEventFilter(&watch);
    // The fixture's form would otherwise outlive ns, a local of this test body.
    form.reset(); // the worker ends inside the namespace
}

TEST(ToolWindows, TheMenuMakesThemOnFirstUseAndShowsThem)
{
    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    CommandActions commands;
    // Counts the factory calls; each window is made once, so three in all.
    int made = 0;
    WindowOnDemand<TSysInfoForm> sysInfo{[&] {
        ++made;
        return std::make_unique<TSysInfoForm>();
    }};
    WindowOnDemand<TSpeedometerForm> speedometer{[&] {
        ++made;
        return std::make_unique<TSpeedometerForm>(S);
    }};
    WindowOnDemand<TAboutBox> about{[&] {
        ++made;
        return std::make_unique<TAboutBox>();
    }};
    // Ties the commands N13, N14 and A1 to the system information, speedometer and about windows
    // in that order.
    ConnectToolWindows(commands, sysInfo, speedometer, about);
    const std::pair<QAction *, std::function<QWidget *()>> items[] = {
        {commands[Command::N13], [&] { return sysInfo.IfMade(); }},
        {commands[Command::N14], [&] { return speedometer.IfMade(); }},
        {commands[Command::A1], [&] { return about.IfMade(); }}};
    // Connecting makes no window; each appears only when its command is first triggered.
    for (const auto &[action, window] : items)
        EXPECT_EQ(window(), nullptr) << action->objectName().toStdString();
    for (const auto &[action, window] : items) {
        action->trigger();
        ASSERT_NE(window(), nullptr) << action->objectName().toStdString();
        QWidget *first = window();
        EXPECT_TRUE(first->isVisible()) << action->objectName().toStdString();
        first->hide();
        // Chosen again, the same window comes back.
        action->trigger();
        EXPECT_EQ(window(), first) << action->objectName().toStdString();
        EXPECT_TRUE(first->isVisible()) << action->objectName().toStdString();
        first->hide();
    }
    EXPECT_EQ(made, 3);
}
