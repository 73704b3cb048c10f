// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/renderoptions.h"

#include "tools/render/rendererror.h"

#include <getopt.h>

namespace
{

// Long-only options get codes from 256 up, past any single character, so getopt_long can never
// return one that clashes with a short option's letter.
enum LongOnly
{
    kListPresets = 256,
    kListControls,
    kAllPresets,
    kFormat,
};

// Options that have a short letter return that letter, so one switch case handles both spellings;
// the all-zero entry ends the table for getopt_long.
const option kOptions[] = {
    {"preset", required_argument, nullptr, 'p'},
    {"set", required_argument, nullptr, 's'},
    {"list-presets", no_argument, nullptr, kListPresets},
    {"list-controls", no_argument, nullptr, kListControls},
    {"all-presets", required_argument, nullptr, kAllPresets},
    {"format", required_argument, nullptr, kFormat},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

} // namespace

const char* RenderOptions::usage()
{
    return "usage: orvex-render [options] [INPUT] OUTPUT\n"
           "       orvex-render [options] --all-presets FOLDER [INPUT]\n"
           "\n"
           "Runs a sound file (WAV, FLAC or AIFF, mono or stereo) through the Orvex fuzz.\n"
           "Without INPUT a built-in guitar riff is played. The type of OUTPUT follows its\n"
           "extension (.wav, .flac, .aif, .aiff).\n"
           "\n"
           "  -p, --preset NAME|NUMBER   start from a factory preset\n"
           "  -s, --set NAME=VALUE       set a control in its own units, an item by its\n"
           "                             name (e.g. --set TS_Type=tHump); repeatable\n"
           "      --all-presets FOLDER   render one file per factory preset into FOLDER\n"
           "      --format wav|flac|aiff type of the --all-presets files (default: the\n"
           "                             input's type, WAV for the riff)\n"
           "  -q, --quiet                no progress bar\n"
           "      --list-presets         print the factory presets\n"
           "      --list-controls        print every control with range, default and items\n"
           "  -h, --help                 print this help\n";
}

// Parses in two passes: first every option in order, then the remaining operands, checked against
// the chosen action. The last action option wins, except --help, which returns at once and skips
// every later check, including the file-name count.
RenderOptions RenderOptions::parse(int argc, char** argv)
{
    RenderOptions options;
    opterr = 0; // our own one-line messages instead of getopt's
    // Starting optind again at 1 makes another call begin at the first argument instead of where a
    // previous scan stopped.
    optind = 1;
    int code;
    // The leading ':' in the short-option string makes getopt_long return ':' for a missing value
    // instead of '?', which is how the ':' case below is told apart from an unknown option.
    while ((code = getopt_long(argc, argv, ":p:s:qh", kOptions, nullptr)) != -1)
    {
        switch (code)
        {
        case 'p':
            options.preset = optarg;
            break;
        case 's':
            // Each --set is kept as typed, so repeats pile up in command-line order; nothing is
            // merged or checked here.
            options.assignments.push_back(optarg);
            break;
        case 'q':
            options.progress = false;
            break;
        case 'h':
            options.action = Action::Help;
            return options;
        case kListPresets:
            options.action = Action::ListPresets;
            break;
        case kListControls:
            options.action = Action::ListControls;
            break;
        case kAllPresets:
            // The folder goes into output, which leaves INPUT as the only operand this action
            // accepts.
            options.action = Action::RenderAllPresets;
            options.output = optarg;
            break;
        case kFormat:
            options.format = optarg;
            if (options.format != "wav" && options.format != "flac" && options.format != "aiff")
                throw RenderError("--format " + options.format + ": use wav, flac or aiff");
            break;
        case ':':
            // By now optind has moved past the option that lacks a value, so argv[optind - 1] is
            // that option as typed, e.g. "--set".
            throw RenderError(std::string(argv[optind - 1]) + " needs a value");
        default:
            // optopt holds the character of an unknown short option and is 0 for an unknown long
            // one, in which case the whole word from argv is shown instead.
            throw RenderError("unknown option " +
                              (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                           : std::string(argv[optind - 1])) +
                              "; see --help");
        }
    }

    // With GNU getopt_long's default argument permutation, operands end up after optind, so
    // options and file names can be mixed on the command line.
    std::vector<std::string> files(argv + optind, argv + argc);
    switch (options.action)
    {
    case Action::Render:
        // One operand is OUTPUT alone and two are INPUT then OUTPUT: "in.wav out.flac" sets both,
        // while "out.flac" alone leaves input empty for the built-in riff.
        if (files.empty() || files.size() > 2)
            throw RenderError("expected [INPUT] OUTPUT; see --help");
        options.output = files.back();
        if (files.size() == 2)
            options.input = files.front();
        break;
    case Action::RenderAllPresets:
        if (files.size() > 1)
            throw RenderError("expected at most one INPUT with --all-presets");
        if (!files.empty())
            options.input = files.front();
        // This check runs after all options are read, so it fails whichever order --preset and
        // --all-presets came in.
        if (!options.preset.empty())
            throw RenderError("--preset and --all-presets exclude each other");
        break;
    // The listing actions take no operands.
    default:
        if (!files.empty())
            throw RenderError("unexpected file name " + files.front());
        break;
    }
    // Like the --preset check, this runs after every option is read, so "--format flac" is
    // accepted before or after --all-presets.
    if (!options.format.empty() && options.action != Action::RenderAllPresets)
        throw RenderError("--format applies to --all-presets only; otherwise the output's "
                          "extension decides");
    return options;
}
