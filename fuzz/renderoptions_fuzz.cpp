// varnik-render's command line, any arguments: it is read, or refused with
// BadInput and a message of one line; nothing else escapes.
#include <QStringList>

#include <cstdint>

#include "fuzzinput.h"
#include "messages.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    varnik::fuzz::Input input(data, size);
    QStringList arguments{QStringLiteral("varnik-render")};
    for (const std::string& text : input.TakeAllTexts()) {
        arguments << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    try {
        const varnik::RenderOptions options = varnik::ParseRenderOptions(arguments);
        if (!options.help && !options.version && (options.output.empty() || options.width < 1 || options.height < 1)) {
            varnik::fuzz::Finding("options accepted without an output or a size");
        }
    } catch (const varnik::BadInput& error) {
        if (varnik::OneLine(error.what()).find('\n') != std::string::npos) {
            varnik::fuzz::Finding("a message of more than one line");
        }
    }
    return 0;
}
