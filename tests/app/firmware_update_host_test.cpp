// A mouse pad found waiting in its bootloader (an update cut short) is offered the update once:
// the update window opens for the pad with the notice, and not again while it keeps waiting.

#include "app/firmware_update_host.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "device/device.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "firmware/bootloader_values.h"
#include "platform/hid/hid_device.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/update/update_rows.h"
#include "ui/update/update_window.h"

namespace vt {
namespace {

constexpr int kMousePad = 1;

TEST(FirmwareUpdateHost, OffersTheUpdateOnceForAPadWaitingInItsBootloader) {
    test::EnsureApplication();
    Localisation localisation;
    localisation.ChooseLanguageTables(0);
    test::TempDir state;
    NullRegistryHost registryHost;
    sim::SimSetup setup(true, true, state.path());
    DeviceRegistry registry(registryHost, &setup.Bus());
    ASSERT_TRUE(registry.CreateDevices());
    const std::filesystem::path skins = std::filesystem::path(VT_PROGRAM_BINARY).parent_path();
    FirmwareUpdateHost host(registry, setup.Bus(),
                            QString::fromStdString((skins / "skins/").string()), nullptr);
    registry.HidCtrlDeviceChange();
    Device& pad = *registry.DeviceAt(kMousePad);
    ASSERT_TRUE(test::WaitFor([&] { return pad.IsOpen(); }));

    int offers = 0;
    Device* offeredFor = nullptr;
    QString notice;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        UpdateWindow& window = host.Window();
        if (!window.IsOpen()) return;
        ++offers;
        offeredFor = window.TargetDevice();
        notice = window.ProgressPage()->GetElementText("Caption State");
        window.CloseClick();
    });
    probe.start(5);

    // Reading the boot strings sends the pad into its bootloader, as an update does.
    for (int index : firmware::kKind2BootStringIndexes)
        pad.ClaimedHidDevice()->GetStringDescriptor(index);
    ASSERT_TRUE(test::WaitFor([&] { return offers > 0; }));
    EXPECT_EQ(offeredFor, &pad);
    EXPECT_EQ(notice, LangText(kRowBootloaderWaiting));

    // Further hot-plug events while it keeps waiting offer nothing more.
    registry.HidCtrlDeviceChange();
    test::WaitFor([] { return false; }, 200);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(host.Driver().DeviceWaitingInBootloader(), &pad);
}

}  // namespace
}  // namespace vt
