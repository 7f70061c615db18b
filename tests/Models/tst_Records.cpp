/*
 * Checks the value behaviour of the model records: which pairs compare equal, that equal ones hash
 * alike, that a failed result holds no value, which serial ports count as USB adapters and how
 * records print. Small builders fill in fixed fields, so that a case names just the property it
 * varies, and one checker compares each pair in both directions. The cases share no state and can
 * run in any order.
 */
#include "Models/DeviceInfo.h"
#include "Models/FirmwarePackage.h"
#include "Models/FlashProgress.h"
#include "Models/OperationResult.h"
#include "Models/SerialDevice.h"
#include "Services/Device/ProcessRunResult.h"

#include <QTest>

using namespace Tarnwick::Models;

namespace {

// Each call allocates a new list, so two calls give equal contents behind different pointers. The
// package comparisons below depend on that difference.
FirmwareImageList Images() {
    return std::make_shared<const QList<FirmwareImage>>(
        QList<FirmwareImage>{FirmwareImage(QStringLiteral("/a.bin"), 0x1000, 16, QStringLiteral("ab"))});
}

FirmwarePackage Package(const FirmwareImageList& images, const QString& id = QStringLiteral("p")) {
    return FirmwarePackage(id, QStringLiteral("P"), QStringLiteral("1.0"), QStringLiteral("ESP32"), false,
                           false, images);
}

// Vendor and product are absent unless given, which is not the same as 0.
SerialDevice Port(const QString& name, std::optional<int> vendor = std::nullopt,
                  std::optional<int> product = std::nullopt) {
    return SerialDevice(name, vendor, product, QStringLiteral("port"));
}

// Checks equality both ways and that equal values hash alike.
template <typename T>
void CheckEquality(const T& left, const T& right, bool equal) {
    // By default a failing QCOMPARE leaves just this helper, so equality() goes on with its next
    // pair although the test is already marked as failed.
    QCOMPARE(left == right, equal);
    QCOMPARE(left != right, !equal);
    QCOMPARE(right == left, equal);
    // Types without a qHash overload skip this branch at compile time. Hashes are compared for
    // equal values alone, since unequal ones may collide.
    if constexpr (requires { qHash(left); }) {
        if (equal)
            QCOMPARE(qHash(left), qHash(right));
    }
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void equality() {
        const auto shared = Images();
        CheckEquality(Package(shared), Package(shared), true);
        // Equal contents are not enough: the two packages hold different list objects and
        // therefore must differ.
        CheckEquality(Package(Images()), Package(Images()), false);
        CheckEquality(Package(shared, QStringLiteral("a")), Package(shared, QStringLiteral("b")), false);

        // An absent fraction means something other than a known 0.0.
        CheckEquality(FlashProgress(FlashStage::Writing, std::nullopt, QStringLiteral("m")),
                      FlashProgress(FlashStage::Writing, 0.0, QStringLiteral("m")), false);
        CheckEquality(FlashProgress(FlashStage::Writing, 0.5, QStringLiteral("m")),
                      FlashProgress(FlashStage::Writing, 0.5, QStringLiteral("m")), true);

        CheckEquality(Port(QStringLiteral("/dev/ttyUSB0"), 0x10C4, 0xEA60),
                      Port(QStringLiteral("/dev/ttyUSB0"), 0x10C4, 0xEA60), true);
        // Port names are compared with their case, although the USB recognition further down
        // ignores it.
        CheckEquality(Port(QStringLiteral("/dev/ttyUSB0")), Port(QStringLiteral("/dev/ttyusb0")), false);
        // A vendor ID of 0 is a value and must not equal a missing one.
        CheckEquality(Port(QStringLiteral("/dev/ttyUSB0")), Port(QStringLiteral("/dev/ttyUSB0"), 0), false);

        const DeviceInfo info(Port(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("ESP32"), 4194304,
                              QStringLiteral("24:0A:C4:12:34:56"), 460800);
        CheckEquality(info,
                      DeviceInfo(Port(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("ESP32"), 4194304,
                                 QStringLiteral("24:0A:C4:12:34:56"), 460800),
                      true);
        // The port inside the record is the one difference, so the comparison has to reach into
        // the nested device.
        CheckEquality(info,
                      DeviceInfo(Port(QStringLiteral("/dev/ttyUSB1")), QStringLiteral("ESP32"), 4194304,
                                 QStringLiteral("24:0A:C4:12:34:56"), 460800),
                      false);

        CheckEquality(OperationResult<>::Success(), OperationResult<>::Success(), true);
        CheckEquality(OperationResult<>::Failure(QStringLiteral("a")),
                      OperationResult<>::Failure(QStringLiteral("A")), false);
        CheckEquality(OperationResult<FirmwarePackage>::Success(Package(shared)),
                      OperationResult<FirmwarePackage>::Success(Package(shared)), true);
        // A result compares its value by that type's own equality, so packages with separate image
        // lists make the results differ too.
        CheckEquality(OperationResult<FirmwarePackage>::Success(Package(Images())),
                      OperationResult<FirmwarePackage>::Success(Package(Images())), false);

        CheckEquality(std::optional<DeviceInfo>(), std::optional<DeviceInfo>(), true);
        CheckEquality(std::optional<DeviceInfo>(), std::optional<DeviceInfo>(info), false);

        using Tarnwick::Services::ProcessRunResult;
        CheckEquality(ProcessRunResult(1, QStringLiteral("o\n"), QString(), false, true),
                      ProcessRunResult(1, QStringLiteral("o\n"), QString(), false, true), true);
        // The two flags are swapped between the sides; a comparison that merely counted the set
        // flags would find these equal.
        CheckEquality(ProcessRunResult(1, QStringLiteral("o\n"), QString(), true, false),
                      ProcessRunResult(1, QStringLiteral("o\n"), QString(), false, true), false);
    }

    void failureCarriesNoValue() {
        QVERIFY(!OperationResult<DeviceInfo>::Failure(QStringLiteral("x")).Value().has_value());
        QVERIFY(!OperationResult<QString>::Failure(QStringLiteral("x")).Value().has_value());
        // Built outside the macro because the comma in the pair type would split the argument of
        // QVERIFY.
        const auto pair = OperationResult<std::pair<QString, qint64>>::Failure(QStringLiteral("x"));
        QVERIFY(!pair.Value().has_value());
        QCOMPARE(pair.ErrorCode(), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!OperationResult<>::Success().ErrorCode().has_value());
    }

    void usbSerialRecognition_data() {
        QTest::addColumn<QString>("portName");
        QTest::addColumn<std::optional<int>>("vendorId");
        QTest::addColumn<bool>("isCp210x");
        QTest::addColumn<bool>("isLikelyUsbSerial");
        // The port name holds no USB marker here, so the vendor ID alone has to decide both
        // answers.
        QTest::newRow("cp210x any product") << "/dev/ttyS4" << std::optional<int>(0x10C4) << true << true;
        QTest::newRow("no vendor, plain port") << "/dev/ttyS0" << std::optional<int>() << false << false;
        // A foreign vendor ID does not make a plain port a USB adapter.
        QTest::newRow("other vendor, plain port")
            << "/dev/ttyS0" << std::optional<int>(0x1A86) << false << false;
        QTest::newRow("ttyUSB any case") << "/dev/TTYusb0" << std::optional<int>() << false << true;
        QTest::newRow("ttyACM") << "/dev/ttyACM1" << std::optional<int>() << false << true;
        // The name contains neither ttyUSB nor ttyACM, so it must be recognised by another marker.
        QTest::newRow("third marker") << "/dev/ttyCH343USB0" << std::optional<int>() << false << true;
        QTest::newRow("cp210x name alone is no cp210x")
            << "/dev/cp210x" << std::optional<int>() << false << false;
    }
    void usbSerialRecognition() {
        QFETCH(QString, portName);
        QFETCH(std::optional<int>, vendorId);
        QFETCH(bool, isCp210x);
        QFETCH(bool, isLikelyUsbSerial);
        // The product ID is the same in each row, including rows expected to be false, so it
        // cannot decide the result.
        const SerialDevice device(portName, vendorId, 0xEA60, QString());
        QCOMPARE(device.IsCp210x(), isCp210x);
        QCOMPARE(device.IsLikelyUsbSerial(), isLikelyUsbSerial);
    }

    void textForm() {
        const auto text = Port(QStringLiteral("/dev/ttyUSB0"), 0x10C4).ToString();
        // IDs print in decimal, 0x10C4 as 4292, and the absent product ID leaves an empty place
        // before its comma.
        QCOMPARE(text,
                 QStringLiteral("SerialDevice { PortName = /dev/ttyUSB0, VendorId = 4292, ProductId = , "
                                "Description = port, IsCp210x = True, IsLikelyUsbSerial = True }"));
        QVERIFY(
            FlashProgress(FlashStage::Verifying, std::nullopt, QString()).ToString().contains("Verifying"));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_Records.moc"
