// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's Linux module entry glue.
#include "vst3/sdk/moduleentry.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace orvex {

namespace {
std::atomic<int> entryCount{0};
std::atomic<void*> libraryHandle{nullptr};
} // namespace

bool enterModule(void* sharedLibraryHandle)
{
    if (entryCount.fetch_add(1) == 0)
        libraryHandle = sharedLibraryHandle;
    return true;
}

bool exitModule()
{
    int open = entryCount.load();
    do
    {
        if (open <= 0)
            return false;
    } while (!entryCount.compare_exchange_weak(open, open - 1));
    if (open == 1)
        libraryHandle = nullptr;
    return true;
}

void* moduleHandle()
{
    return libraryHandle.load();
}

std::string modulePath()
{
    Dl_info info{};
    // Any address inside this library identifies the file it was loaded from.
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    if (error)
        return {};
    return path.string();
}

std::string moduleResourcesPath()
{
    const std::string library = modulePath();
    if (library.empty())
        return {};
    return (std::filesystem::path(library).parent_path().parent_path() / "Resources").string();
}

} // namespace orvex
