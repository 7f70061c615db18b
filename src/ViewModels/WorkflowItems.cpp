/*
 * Copies device, package and device-info records into maps whose string keys are what QML reads,
 * so a renamed key breaks its readers without a compile error.
 */
#include "ViewModels/WorkflowItems.h"

namespace Tarnwick::ViewModels {
namespace {

// A missing number becomes an invalid QVariant, which QML sees as undefined, so a device without a
// vendor id stays distinct from one whose id is 0.
QVariant OptionalNumber(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QVariantMap WorkflowItems::FromDevice(const Models::SerialDevice& device) {
    return {
        {QStringLiteral("portName"), device.PortName()},
        {QStringLiteral("vendorId"), OptionalNumber(device.VendorId())},
        {QStringLiteral("productId"), OptionalNumber(device.ProductId())},
        {QStringLiteral("description"), device.Description()},
        {QStringLiteral("isCp210x"), device.IsCp210x()},
        {QStringLiteral("isLikelyUsbSerial"), device.IsLikelyUsbSerial()},
    };
}

// A package without an image list counts 0 images, the same as one with an empty list.
QVariantMap WorkflowItems::FromPackage(const Models::FirmwarePackage& package) {
    return {
        {QStringLiteral("id"), package.Id()},
        {QStringLiteral("displayName"), package.DisplayName()},
        {QStringLiteral("version"), package.Version()},
        {QStringLiteral("chip"), package.Chip()},
        {QStringLiteral("isFactory"), package.IsFactory()},
        {QStringLiteral("isConfirmedFullImage"), package.IsConfirmedFullImage()},
        {QStringLiteral("imageCount"), package.Images() ? package.Images()->size() : 0},
    };
}

// The port name is lifted out of the nested serial device, so the map stays flat.
QVariantMap WorkflowItems::FromDeviceInfo(const Models::DeviceInfo& info) {
    return {
        {QStringLiteral("portName"), info.SerialDevice().PortName()},
        {QStringLiteral("chip"), info.Chip()},
        {QStringLiteral("flashSizeBytes"), info.FlashSizeBytes()},
        {QStringLiteral("macAddress"), info.MacAddress()},
        {QStringLiteral("baudRate"), info.BaudRate()},
    };
}

} // namespace Tarnwick::ViewModels
