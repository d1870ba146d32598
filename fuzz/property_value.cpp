// Arbitrary bytes as a property value string, for every property type and several channel
// counts, then read back through buffers of several sizes.
#include "engine/core/Property.h"
#include "engine/core/PropertyContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using OrvaneEngine::CProperty;
using OrvaneEngine::CPropertyContainer;

namespace {

// Each read goes into a heap block of exactly the size given, so a write past it is caught.
void ReadEveryChannel(const CProperty& property)
{
    const int sizes[] = {0, 1, 2, 4, 7, 64};
    for (int index = -1; index <= property.GetChannelCount(); ++index) {
        if (property.GetType() == CProperty::TypeString) {
            for (int size : sizes) {
                auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(size));
                property.GetChannel(index, buffer.get(), size);
                if (size > 0 && std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) == nullptr)
                    __builtin_trap();  // a string read must always be terminated
            }
        } else {
            auto cell = std::make_unique<unsigned char[]>(4);
            property.GetChannel(index, cell.get(), 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string value(reinterpret_cast<const char*>(data), size);
    const char* text = value.c_str();  // cut at the first zero byte, as a C string is

    const int types[] = {0, CProperty::TypeInteger, CProperty::TypeFloat, CProperty::TypeString, 4};
    const int channelCounts[] = {0, 1, 3, 4, 16};
    for (int type : types) {
        for (int channels : channelCounts) {
            CProperty property("fuzz", channels, text, type);
            ReadEveryChannel(property);
            property.SetParam(text);
            property.SetParam("1,,2");
            property.SetChannel(0, type == CProperty::TypeString
                                       ? reinterpret_cast<unsigned long>(text)
                                       : static_cast<unsigned long>(size));
            property.Eval(0.0f);
            ReadEveryChannel(property);
        }
    }

    // The same bytes as a name to look up and a value to set through a container.
    CPropertyContainer container;
    container.AddProperty("color", 4, "0,0,0,0", CProperty::TypeFloat);
    container.AddProperty(text, 2, text, CProperty::TypeString);
    if (container.GetProperty(text) == nullptr)
        __builtin_trap();  // a name always finds its own property
    container.SetProperty(text, text);
    container.SetProperty("COLOR", text);
    ReadEveryChannel(*container.GetProperty(0));
    ReadEveryChannel(*container.GetProperty(1));
    return 0;
}
