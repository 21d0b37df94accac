/*
 * Calls the argument parser and the chip lookup directly, inside the test process, and compares
 * what they return. A command line goes as one string through Parse to ParseArguments, whose
 * result holds the options and, when the line is wrong, an error. The file format rule, the name
 * suggestions and the refusal of a command for a chip are tested as plain function calls. The
 * tests share no state, so they can run alone or in any order.
 */
#include "chips/catalogue.h"
#include "cli/chip_choice.h"
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace {

// Splits at spaces without a shell's quoting, so a test line can't hold an argument that contains
// a space. Empty parts are dropped, which makes "" an empty argument list rather than one empty
// argument. The program's own name is not part of the list.
ParsedArguments Parse(const char* line)
{
    return ParseArguments(QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// Compares the English wording only, so two messages with the same English text would count as the
// same error.
bool SameText(const CliText& a, const CliText& b)
{
    return qstrcmp(a.english, b.english) == 0;
}

} // namespace

TEST(CliArguments, WhatACommandLineAsksFor)
{
    {
        const ParsedArguments p = Parse("--port /dev/ttyUSB0 --chip ATMega8 write blink.hex --no-verify");
        // The message after << is evaluated only when the assertion fails, so p.error is
        // dereferenced only when it holds an error.
        ASSERT_FALSE(p.error) << p.error->shown().toStdString();
        EXPECT_EQ(p.options.command, CliCommand::Write);
        EXPECT_EQ(p.options.port, QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(p.options.chip, QStringLiteral("ATMega8"));
        EXPECT_EQ(p.options.file, QStringLiteral("blink.hex"));
        EXPECT_TRUE(p.options.noVerify);
        EXPECT_FALSE(p.options.force);
        // Neither --lang nor --timeout is on this line, so this and the next check fix the
        // defaults: Vietnamese and 5.0.
        EXPECT_EQ(p.options.language, CliLanguage::Vietnamese);
        EXPECT_EQ(p.options.timeout, 5.0);
    }
    {
        // Options after the command, "--opt=value", and "--" before a file
        // whose name starts with a dash.
        const ParsedArguments p = Parse("read --chip=24C02 --timeout=0.5 --lang en -q --force --format bin -- -image");
        ASSERT_FALSE(p.error) << p.error->shown().toStdString();
        EXPECT_EQ(p.options.command, CliCommand::Read);
        EXPECT_EQ(p.options.file, QStringLiteral("-image"));
        // The format has to be given here, since "-image" has no extension to take it from.
        EXPECT_EQ(p.options.format, FileFormat::Bin);
        // An exact comparison works because 0.5 has an exact binary form; a value such as 0.1
        // would depend on how the text is rounded.
        EXPECT_EQ(p.options.timeout, 0.5);
        EXPECT_EQ(p.options.language, CliLanguage::English);
        EXPECT_TRUE(p.options.quiet);
        EXPECT_TRUE(p.options.force);
    }
    {
        // --force is accepted here because --set is there too; UsageErrors has the same command
        // refused with --force alone.
        const ParsedArguments p = Parse("--chip ATMega8 fuses --set FF,E1,D9 --force");
        ASSERT_FALSE(p.error);
        EXPECT_EQ(p.options.command, CliCommand::Fuses);
        // The parser keeps the list as typed: one string, not split into three bytes.
        EXPECT_EQ(p.options.fuseBytes, QStringLiteral("FF,E1,D9"));
    }
    EXPECT_FALSE(Parse("chips").error);
    // ports takes --port, while chips refuses it (see UsageErrors).
    EXPECT_FALSE(Parse("ports --port /dev/pts/3").error);
    // Help and version need nothing else.
    EXPECT_TRUE(Parse("--help").options.help);
    EXPECT_FALSE(Parse("-h").error);
    EXPECT_TRUE(Parse("--version").options.version);
}

TEST(CliArguments, ProgramWithItsProductionOptions)
{
    // The two literals are joined into one line, so the space at the end of the first keeps
    // --force and --serial apart.
    const ParsedArguments p = Parse("--chip ATMega8 program fw.hex --steps write,verify,lock --set FC,E1,D9 --force "
                                    "--serial 0x1FFC:4:be --serial-state s.state --serial-start 100 --serial-step 2 --log run.csv");
    ASSERT_FALSE(p.error) << p.error->shown().toStdString();
    EXPECT_EQ(p.options.command, CliCommand::Program);
    EXPECT_EQ(p.options.file, QStringLiteral("fw.hex"));
    EXPECT_EQ(p.options.steps, QStringLiteral("write,verify,lock"));
    EXPECT_EQ(p.options.fuseBytes, QStringLiteral("FC,E1,D9"));
    EXPECT_TRUE(p.options.force);
    // The serial settings stay text at this stage: the place is not split at its colons, and 100
    // and 2 are compared as strings.
    EXPECT_EQ(p.options.serialPlace, QStringLiteral("0x1FFC:4:be"));
    EXPECT_EQ(p.options.serialState, QStringLiteral("s.state"));
    EXPECT_EQ(p.options.serialStart, QStringLiteral("100"));
    EXPECT_EQ(p.options.serialStep, QStringLiteral("2"));
    EXPECT_EQ(p.options.log, QStringLiteral("run.csv"));
}

TEST(CliArguments, UsageErrors)
{
    struct Case {
        const char* line;
        CliText error;
    };
    // Each line is meant to give exactly the error beside it, so a new line should have one fault
    // only, or the result depends on which check runs first. In "--steps write write a.hex" the
    // first write is the option's value and the second is the command. The timeouts 0 and 4000 lie
    // outside the accepted range on either side.
    const Case cases[] = {
        {"", cli_texts::kNoCommand},
        {"--chip ATMega8", cli_texts::kNoCommand},
        {"frobnicate", cli_texts::kUnknownCommand},
        {"--bogus chips", cli_texts::kUnknownOption},
        {"read x.bin", cli_texts::kNeedsChip},
        {"--chip ATMega8 read", cli_texts::kNeedsFile},
        {"--chip ATMega8 identify extra", cli_texts::kExtraArgument},
        {"--chip ATMega8 read a.bin b.bin", cli_texts::kExtraArgument},
        {"--chip", cli_texts::kNeedsValue},
        {"--chip ATMega8 identify --timeout", cli_texts::kNeedsValue},
        {"--force=yes --chip ATMega8 read a.bin", cli_texts::kTakesNoValue},
        {"--chip ATMega8 --format srec write a.hex", cli_texts::kBadFormat},
        {"--chip ATMega8 write a.txt", cli_texts::kUnknownExtension},
        {"--chip ATMega8 write firmware", cli_texts::kUnknownExtension},
        {"--chip ATMega8 --timeout 0 identify", cli_texts::kBadTimeout},
        {"--chip ATMega8 --timeout five identify", cli_texts::kBadTimeout},
        {"--chip ATMega8 --timeout 4000 identify", cli_texts::kBadTimeout},
        {"--lang fr chips", cli_texts::kBadLanguage},
        // Options that only some commands take.
        {"--chip ATMega8 --no-verify read a.bin", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --set FF,E1,D9 identify", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --force write a.hex", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --force fuses", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --format hex identify", cli_texts::kNotWithCommand},
        {"--chip ATMega8 chips", cli_texts::kNotWithCommand},
        {"--port /dev/ttyUSB0 chips", cli_texts::kNotWithCommand},
        // The production options go with program only, and a serial
        // number's settings need its place.
        {"--chip ATMega8 --steps write write a.hex", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --serial 0:2 write a.hex", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --log run.csv verify a.hex", cli_texts::kNotWithCommand},
        {"--chip ATMega8 --serial-state s program a.hex", cli_texts::kNeedsSerial},
        {"--chip ATMega8 --serial-start 5 program a.hex", cli_texts::kNeedsSerial},
        {"--chip ATMega8 --serial-step 2 program a.hex", cli_texts::kNeedsSerial},
        {"--chip ATMega8 program", cli_texts::kNeedsFile},
        {"--chip ATMega8 --force program a.hex", cli_texts::kNotWithCommand},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = Parse(c.line);
        // ASSERT, because the next line dereferences p.error. It ends the whole test at the first
        // line that parses without an error, whereas a wrong error text is reported and the loop
        // goes on.
        ASSERT_TRUE(p.error) << c.line;
        EXPECT_TRUE(SameText(p.error->text, c.error)) << c.line << ": " << p.error->shown().toStdString();
    }
    // The error names what was wrong.
    EXPECT_TRUE(Parse("frobnicate").error->shown().contains(QStringLiteral("frobnicate")));
    // --lang counts even when another argument is wrong: the error is shown in it.
    const ParsedArguments english = Parse("--lang en frobnicate");
    EXPECT_EQ(english.options.language, CliLanguage::English);
}

TEST(CliArguments, FileFormatFromTheExtensionOrGiven)
{
    EXPECT_EQ(ResolveFormat(QStringLiteral("a.hex"), FileFormat::ByExtension), FileFormat::Hex);
    // Only the file name's last extension counts, in either case: the dot in the folder name
    // "dir.bin" must not make this Bin.
    EXPECT_EQ(ResolveFormat(QStringLiteral("dir.bin/a.HEX"), FileFormat::ByExtension), FileFormat::Hex);
    EXPECT_EQ(ResolveFormat(QStringLiteral("a.ihx"), FileFormat::ByExtension), FileFormat::Hex);
    EXPECT_EQ(ResolveFormat(QStringLiteral("a.Bin"), FileFormat::ByExtension), FileFormat::Bin);
    // The last extension is .txt, so the .hex before it doesn't help and no format comes back.
    EXPECT_FALSE(ResolveFormat(QStringLiteral("a.hex.txt"), FileFormat::ByExtension));
    EXPECT_FALSE(ResolveFormat(QStringLiteral("image"), FileFormat::ByExtension));
    EXPECT_EQ(ResolveFormat(QStringLiteral("image"), FileFormat::Bin), FileFormat::Bin);
    // A format that was given wins over the extension, even when the two disagree.
    EXPECT_EQ(ResolveFormat(QStringLiteral("a.bin"), FileFormat::Hex), FileFormat::Hex);
}

TEST(ChipChoice, OnlyExactNamesAndTheNamesCloseToATypo)
{
    // The exact name only: the catalogue is case-sensitive.
    EXPECT_NE(FindChip(QStringLiteral("ATMega8")), nullptr);
    EXPECT_EQ(FindChip(QStringLiteral("atmega8")), nullptr);
    // Spaces are not trimmed either, so a name with one at its end finds nothing.
    EXPECT_EQ(FindChip(QStringLiteral("ATMega8 ")), nullptr);

    // value(0) gives an empty string for an empty list, so a missing suggestion fails the check
    // instead of reading past the end. It also requires the best match to come first; the
    // contains() checks below leave the order open.
    EXPECT_EQ(CloseChipNames(QStringLiteral("atmega8")).value(0), QStringLiteral("ATMega8"));
    EXPECT_EQ(CloseChipNames(QStringLiteral("24c02")).value(0), QStringLiteral("24C02"));
    EXPECT_TRUE(CloseChipNames(QStringLiteral("ATmega16")).contains(QStringLiteral("ATMega16")));
    // The last character typed is a lowercase L in place of the digit 1.
    EXPECT_TRUE(CloseChipNames(QStringLiteral("AT89C5l")).contains(QStringLiteral("AT89C51")));
    EXPECT_TRUE(CloseChipNames(QStringLiteral("tiny13")).contains(QStringLiteral("ATTiny13")));
    // A short text that is part of many names must not list them all: at most 8 come back.
    EXPECT_LE(CloseChipNames(QStringLiteral("AT")).size(), 8);
    EXPECT_TRUE(CloseChipNames(QStringLiteral("PIC16F84A")).isEmpty());
    EXPECT_TRUE(CloseChipNames(QString()).isEmpty());
}

TEST(ChipChoice, CommandsOfferedByGroupAsTheWindowOffersThem)
{
    struct Case {
        CliCommand command;
        const char* chip;
        bool refused;
    };
    // The pairs show that a refusal depends on command and chip together: Erase is offered for
    // 24C02 but not for ATMega8, and Identify for AT89C51 but not for 24C02.
    const Case cases[] = {
        {CliCommand::Erase, "24C02", false},      {CliCommand::Erase, "93C46", false},
        {CliCommand::Erase, "ATMega8", true},     {CliCommand::Erase, "AT89C51", true},
        {CliCommand::Identify, "AT89C51", false}, {CliCommand::Identify, "P89C52X2", false},
        {CliCommand::Identify, "24C02", true},    {CliCommand::EepromRead, "ATTiny13", false},
        {CliCommand::EepromWrite, "AT89S52", true}, {CliCommand::EepromRead, "24C16", true},
        {CliCommand::Fuses, "ATMega644", false},  {CliCommand::Fuses, "P89C51X2", true},
        {CliCommand::Read, "24C512", false},      {CliCommand::Write, "ATMega8", false},
        {CliCommand::Verify, "AT89C1051", false},
    };
    for (const Case& c : cases) {
        const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
        // A chip name missing from the catalogue stops the test here, before the null pointer is
        // dereferenced below.
        ASSERT_NE(chip, nullptr) << c.chip;
        // Only whether there is a refusal is compared, not its wording.
        EXPECT_EQ(CommandRefusal(c.command, *chip).has_value(), c.refused)
            << CommandName(c.command).toStdString() << " " << c.chip;
    }
}
