// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/soundfilewriter.h"

#include "tools/render/rendererror.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Returns the last extension with its dot, lower-cased: "Take.WAV" gives ".wav". A dot inside a
// folder name, as in "mix.v2/take", gives an empty string, as does a name with no dot.
std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// "a/b.wav" gives "a", "/b.wav" gives "/" and "b.wav" gives ".", so joining the result with "/"
// always names a path in the target's folder.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every subtype other than 32- and 64-bit float counts as integer, and integer files are where
// clipping applies.
bool isIntegerEncoding(int encoding)
{
    return encoding != SF_FORMAT_FLOAT && encoding != SF_FORMAT_DOUBLE;
}

} // namespace

// The comparison ignores case through lowerExtension. Any other extension gives 0, which the
// constructor reports as an error.
int SoundFileWriter::containerForPath(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".wav")
        return SF_FORMAT_WAV;
    if (extension == ".flac")
        return SF_FORMAT_FLAC;
    if (extension == ".aif" || extension == ".aiff")
        return SF_FORMAT_AIFF;
    return 0;
}

SoundFileWriter::SoundFileWriter(const std::string& target, int channels, int sampleRate,
                                 int preferredEncoding)
    : target(target), channels(channels)
{
    const int container = containerForPath(target);
    if (container == 0)
        throw RenderError(target + ": unsupported output type; use one of " +
                          std::string(supportedExtensions()));

    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    // Only the encoding bits of preferredEncoding are used; the container always comes from the
    // target's extension. A float WAV input written to .flac fails sf_format_check, because FLAC
    // takes no float, and falls back to 24-bit PCM.
    info.format = container | (preferredEncoding & SF_FORMAT_SUBMASK);
    if (!sf_format_check(&info))
        info.format = container | SF_FORMAT_PCM_24;
    integerEncoding = isIntegerEncoding(info.format & SF_FORMAT_SUBMASK);

    struct stat status
    {
    };
    // A folder is refused here, before any temporary file is created, rather than failing later at
    // the rename.
    if (stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw RenderError(target + ": is a folder");

    // A hidden name in the target's own folder, so that the final rename
    // stays on one file system and is atomic.
    temporary = folderOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    // mkstemp rewrites the XXXXXX in place, so the name is copied into a writable null-terminated
    // buffer and read back afterwards.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        throw RenderError("cannot create " + target + ": " + std::strerror(errno));
    temporary = name.data();

    // mkstemp makes the file private; give it the mode a plain new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);

    // With SF_TRUE, libsndfile takes the descriptor and closes it along with the file, so
    // close(descriptor) is needed only when sf_open_fd fails.
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file)
    {
        const std::string reason = sf_strerror(nullptr);
        close(descriptor);
        std::remove(temporary.c_str());
        throw RenderError("cannot write " + target + ": " + reason);
    }
    if (integerEncoding)
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFileWriter::~SoundFileWriter()
{
    discard();
}

// Does nothing once file is null. commit leaves it null, so the destructor of a committed writer
// leaves the renamed target in place.
void SoundFileWriter::discard()
{
    if (!file)
        return;
    sf_close(file);
    file = nullptr;
    std::remove(temporary.c_str());
}

void SoundFileWriter::write(const float* interleaved, long long frames)
{
    // The peak is taken from the float values as given, before any encoding, so a peak above 1.0
    // together with clipsAtFullScale means the file is clipped.
    const long long samples = frames * channels;
    for (long long i = 0; i < samples; ++i)
        peakMagnitude = std::max(peakMagnitude, std::fabs(interleaved[i]));
    if (sf_writef_float(file, interleaved, frames) != frames)
        throw RenderError("cannot write " + target + ": " + sf_strerror(file));
}

void SoundFileWriter::commit()
{
    sf_write_sync(file);
    const int status = sf_close(file);
    // file is cleared before status is checked, so a failed close is not repeated by the
    // destructor's discard. The temporary file is removed here instead.
    file = nullptr;
    if (status != 0 || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        // The reason comes from libsndfile when the close failed, otherwise from errno left by
        // rename.
        const std::string reason = status != 0 ? sf_error_number(status) : std::strerror(errno);
        std::remove(temporary.c_str());
        throw RenderError("cannot write " + target + ": " + reason);
    }
}
