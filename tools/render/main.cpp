// SPDX-License-Identifier: GPL-3.0-or-later
// orvex-render: runs a sound file, or the built-in demo riff, through the
// Orvex fuzz without a DAW. Thin glue over the same effect class the plug-in
// uses.
#include "effect/quarnel.h"
#include "tools/render/demoriff.h"
#include "tools/render/effectsettings.h"
#include "tools/render/rendererror.h"
#include "tools/render/renderjob.h"
#include "tools/render/renderoptions.h"
#include "tools/render/soundfilereader.h"
#include "tools/render/soundfilewriter.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace
{

// Status for errors the user can correct. main returns kInterrupted instead when a signal asked
// the render to stop.
constexpr int kUsageOrInputError = 1;
constexpr int kInterrupted = 130;

// Only sets the job's stop flag. The render loop checks that flag between chunks and unwinds
// there.
extern "C" void onSignal(int)
{
    RenderJob::requestStop();
}

// An empty input path selects the built-in demo riff.
std::unique_ptr<AudioSource> openSource(const std::string& input)
{
    if (input.empty())
        return std::make_unique<DemoRiff>();
    return std::make_unique<SoundFileReader>(input);
}

// Same file by identity, so that a different spelling of the input's path
// (./in.wav, a link) is caught too.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // Two paths name the same file when both device and inode match. If either stat fails, for
    // example because the output does not exist yet, they count as different.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void checkNotInput(const std::string& input, const std::string& output)
{
    // The string comparison catches the obvious case without touching the disk, and sameFile
    // catches other spellings of the same path.
    if (!input.empty() && (input == output || sameFile(input, output)))
        throw RenderError(output + ": is the input file; choose another output");
}

// A file name for a preset: its number and its name in lower case with dashes.
std::string presetFileName(int index, const char* name, const char* extension)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", index);
    std::string text = number;
    // Each run of characters that are not letters or digits becomes one dash, and dashes at the
    // ends are dropped. Index 3 with "Big Muff-ish Tone!" gives "03-big-muff-ish-tone". The
    // prefix's own '-' stops a leading symbol from doubling the dash.
    bool dash = false;
    for (const char* c = name; *c; ++c)
    {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (std::isalnum(u))
        {
            if (dash && text.back() != '-')
                text += '-';
            text += static_cast<char>(std::tolower(u));
            dash = false;
        }
        else
            dash = true;
    }
    return text + extension;
}

const char* extensionForContainer(int container)
{
    // Any container without a case here gets ".wav".
    switch (container)
    {
    case SF_FORMAT_FLAC:
        return ".flac";
    case SF_FORMAT_AIFF:
        return ".aiff";
    default:
        return ".wav";
    }
}

// The encoding the output keeps from the input where its container allows.
int preferredEncoding(const std::string& input)
{
    // The demo riff is written as 24-bit PCM. A file input keeps its sub-format, which means
    // opening that file again.
    if (input.empty())
        return SF_FORMAT_PCM_24;
    return SoundFileReader(input).format() & SF_FORMAT_SUBMASK;
}

// Renders one file with a fresh effect, so every render starts from silence.
void renderOne(const RenderOptions& options, int preset,
               const std::vector<EffectSettings::Assignment>& assignments,
               const std::string& output, const char* label)
{
    // Checked before the source or writer is opened, so a clash fails before anything is written.
    checkNotInput(options.input, output);
    std::unique_ptr<AudioSource> source = openSource(options.input);
    const int encoding = preferredEncoding(options.input);

    CQuarnel effect;
    // The sample rate must be set before initAfterCreate. The preset is applied before the user's
    // assignments, so --set values override the preset.
    effect.sampleRate = source->sampleRate();
    effect.initAfterCreate();
    if (preset >= 0)
        EffectSettings::applyPreset(effect, preset);
    for (const EffectSettings::Assignment& assignment : assignments)
        EffectSettings::apply(effect, assignment);

    SoundFileWriter writer(output, source->channels(), source->sampleRate(), encoding);
    RenderJob job(*source, effect, writer);
    job.setProgress(options.progress, label);
    job.run();
    // Reached only when run returns. An interrupt throws past it, so an interrupted render is
    // never committed.
    writer.commit();

    // The warning gives the peak in dBFS: a peak of 1.26 prints as +2.0 dBFS.
    if (writer.clipsAtFullScale() && writer.peak() > 1.0f)
        std::fprintf(stderr,
                     "orvex-render: warning: %s peaks at %+.1f dBFS and was clipped; "
                     "lower Volume or write a float WAV\n",
                     output.c_str(), 20.0 * std::log10(writer.peak()));
}

// Accepts an existing folder and creates a missing one. mkdir makes a single level, so the parent
// must already exist. The 0777 mode is narrowed by the process umask.
void makeFolder(const std::string& folder)
{
    struct stat status
    {
    };
    if (stat(folder.c_str(), &status) == 0)
    {
        if (!S_ISDIR(status.st_mode))
            throw RenderError(folder + ": is not a folder");
        return;
    }
    if (mkdir(folder.c_str(), 0777) != 0)
        throw RenderError("cannot create folder " + folder + ": " + std::strerror(errno));
}

// Handles help and the two listings first. It then validates everything the user typed, installs
// the signal handlers, and renders either one file or one file per preset into a folder.
int run(int argc, char** argv)
{
    const RenderOptions options = RenderOptions::parse(argc, argv);
    if (options.action == RenderOptions::Action::Help)
    {
        std::fputs(RenderOptions::usage(), stdout);
        return 0;
    }

    // A probe effect answers what the controls and presets are.
    CQuarnel probe;
    // The probe is used only to list and validate controls and presets and is never rendered. Each
    // render builds its own effect.
    const EffectSettings settings(probe);
    if (options.action == RenderOptions::Action::ListPresets)
    {
        settings.listPresets(stdout);
        return 0;
    }
    if (options.action == RenderOptions::Action::ListControls)
    {
        settings.listControls(stdout);
        return 0;
    }

    // Everything the user typed is checked before any audio is touched.
    const int preset = options.preset.empty() ? -1 : settings.findPreset(options.preset);
    std::vector<EffectSettings::Assignment> assignments;
    for (const std::string& text : options.assignments)
        assignments.push_back(settings.parseAssignment(text));
    // Opening the input here makes a bad path fail before any output exists. The reader is
    // discarded at once.
    if (!options.input.empty())
        SoundFileReader check(options.input);

    // Installed only after validation, so a stop can only come during rendering.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (options.action == RenderOptions::Action::Render)
    {
        // containerForPath answers 0 when it does not recognise the extension.
        if (SoundFileWriter::containerForPath(options.output) == 0)
            throw RenderError(options.output + ": unsupported output type; use one of " +
                              SoundFileWriter::supportedExtensions());
        renderOne(options, preset, assignments, options.output, "rendering");
        return 0;
    }

    // Batch mode takes the extension from --format, otherwise from the input's container,
    // otherwise ".wav". An unrecognised --format value also gives ".wav".
    const char* extension = ".wav";
    if (!options.format.empty())
        extension = options.format == "flac"   ? ".flac"
                    : options.format == "aiff" ? ".aiff"
                                               : ".wav";
    else if (!options.input.empty())
        extension =
            extensionForContainer(SoundFileReader(options.input).format() & SF_FORMAT_TYPEMASK);
    makeFolder(options.output);
    // Each path is printed only after its render has been committed.
    for (int index = 0; index < settings.presetCount(); ++index)
    {
        const std::string name = presetFileName(index, settings.presetName(index), extension);
        renderOne(options, index, assignments, options.output + "/" + name, name.c_str());
        std::printf("%s\n", (options.output + "/" + name).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return run(argc, argv);
    }
    catch (const RenderError& error)
    {
        std::fprintf(stderr, "orvex-render: %s\n", error.what());
        // A RenderError thrown after a stop request exits with kInterrupted; any other RenderError
        // exits with kUsageOrInputError.
        return RenderJob::stopWasRequested() ? kInterrupted : kUsageOrInputError;
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "orvex-render: out of memory\n");
        return kUsageOrInputError;
    }
}
