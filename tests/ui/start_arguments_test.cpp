/*
 * Feeds tables of argument lists to the two start argument parsers and compares the action, the
 * file and the error text. ParseStartArguments sees only the program's own arguments, while
 * ParseStartArgumentsBeforeQt must first pass over the options Qt takes, with their values, and
 * then judge the rest by the same rules. The lists hold no program name.
 */
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/start_arguments.h"

#include <gtest/gtest.h>

namespace {

using Action = StartArguments::Action;

struct ArgumentsCase {
    QStringList arguments;
    Action action;
    QString file;
    const char* errorStored;  // the usage error's text, nullptr when none
    QString errorArgument;
};

TEST(StartArguments, OneFileAfterTheOptionsAnythingElseIsAUsageError)
{
    // The first "--" ends the options, so what follows is a file even if it is "-image.hex" or
    // another "--". Before it, anything starting with a dash is an option, a lone "-" included,
    // and also after a file. The error names the first argument that does not fit: "b.hex" for two
    // files.
    const ArgumentsCase cases[] = {
        {{}, Action::Run, {}, nullptr, {}},
        {{"image.hex"}, Action::Run, "image.hex", nullptr, {}},
        {{"--", "image.hex"}, Action::Run, "image.hex", nullptr, {}},
        {{"--", "-image.hex"}, Action::Run, "-image.hex", nullptr, {}},
        {{"--", "--"}, Action::Run, "--", nullptr, {}},
        {{"--"}, Action::Run, {}, nullptr, {}},
        {{"--help"}, Action::Help, {}, nullptr, {}},
        {{"-h", "image.hex"}, Action::Help, "image.hex", nullptr, {}},
        {{"--device", "/dev/ttyUSB0"}, Action::UsageError, {}, texts::kStartUnknownOption, "--device"},
        {{"image.hex", "-x"}, Action::UsageError, {}, texts::kStartUnknownOption, "-x"},
        {{"-"}, Action::UsageError, {}, texts::kStartUnknownOption, "-"},
        {{"a.hex", "b.hex"}, Action::UsageError, {}, texts::kStartExtraArgument, "b.hex"},
        {{"--", "a.hex", "b.hex"}, Action::UsageError, {}, texts::kStartExtraArgument, "b.hex"},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartArguments start = ParseStartArguments(c.arguments);
        EXPECT_EQ(start.action, c.action);
        if (c.action != Action::UsageError) {
            EXPECT_EQ(start.file, c.file);
        }
        // The stored text is converted first and then its placeholder takes the argument. A null
        // errorStored expects an empty error.
        EXPECT_EQ(start.error, c.errorStored ? VniToUnicode(c.errorStored).arg(c.errorArgument) : QString());
    }
}

// Before the application object exists the arguments still hold Qt's own
// options; they are neither files nor usage errors.
TEST(StartArguments, BeforeQtTheOptionsQtTakesAreLeftOut)
{
    // "-platform offscreen" drops two arguments, while "-style=fusion" carries its value and
    // "-reverse" has none, so each drops one. After "--" nothing is dropped: "-platform" becomes
    // the file and "x" is one too many. A final "-platform" without a value is left in and
    // reported as unknown.
    const ArgumentsCase cases[] = {
        {{"-platform", "offscreen", "image.hex"}, Action::Run, "image.hex", nullptr, {}},
        {{"--platform", "offscreen", "--help"}, Action::Help, {}, nullptr, {}},
        {{"-style=fusion", "-reverse", "image.hex"}, Action::Run, "image.hex", nullptr, {}},
        {{"-style", "fusion", "-qwindowgeometry", "100x100", "image.hex"}, Action::Run, "image.hex", nullptr, {}},
        {{"-platform", "xcb", "--bogus"}, Action::UsageError, {}, texts::kStartUnknownOption, "--bogus"},
        {{"--", "-platform", "x"}, Action::UsageError, {}, texts::kStartExtraArgument, "x"},
        {{"-platform"}, Action::UsageError, {}, texts::kStartUnknownOption, "-platform"},
        {{"a.hex", "-display", ":0"}, Action::Run, "a.hex", nullptr, {}},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartArguments start = ParseStartArgumentsBeforeQt(c.arguments);
        EXPECT_EQ(start.action, c.action);
        if (c.action != Action::UsageError) {
            EXPECT_EQ(start.file, c.file);
        }
        EXPECT_EQ(start.error, c.errorStored ? VniToUnicode(c.errorStored).arg(c.errorArgument) : QString());
    }
}

} // namespace
