/*
 * Holds the process-wide skin settings in one function-local SkinSettings and reads skin files
 * through them. ReadSkinFile picks the source: a folder under the resource path, an archive kept
 * open, or an archive file reopened on every read. BeginOpeningArchiveResource can unpack a module
 * resource on a worker thread, and OpenArchiveResource joins that thread and adopts the result, or
 * else unpacks the resource synchronously. The settings are unsynchronized, so the worker touches
 * only the pending fields until it is joined.
 */
#include "ui/core/skin_resources.h"

#include <memory>

#include "ui/core/file_bytes.h"
#include "ui/core/skin_archive.h"
#include "utils/thread.h"

namespace SkinUI {
namespace {

struct SkinSettings {
    HINSTANCE instance = nullptr;
    HINSTANCE resourceInstance = nullptr;
    std::wstring resourcePath;
    std::wstring archiveName;
    bool archiveCached = false;
    // Null when caching is off, the name is empty, the format is not 7z, or opening failed;
    // ReadSkinFile treats a null archive with caching on as a failure.
    std::unique_ptr<SkinArchive> archive;
    bool use7z = false;
    // An archive resource being unpacked ahead of the first window: the thread fills
    // pendingArchive, read once the thread is joined.
    UINT pendingResourceId = 0;
    const void* pendingBytes = nullptr;
    size_t pendingSize = 0;
    std::unique_ptr<Utils::Thread> pendingThread;
    std::unique_ptr<SkinArchive> pendingArchive;
};

SkinSettings& Settings() {
    static SkinSettings settings;
    return settings;
}

SkinFileRead Failure(const wchar_t* reason) {
    SkinFileRead result;
    result.error = reason;
    return result;
}

SkinFileRead ReadFromFolder(const std::wstring& path) {
    FileBytes file = ReadFileBytes(path, kMaxSkinFileBytes);
    switch (file.status) {
    case FileReadStatus::Ok: break;
    case FileReadStatus::OpenFailed: return Failure(L"Error opening file");
    case FileReadStatus::Empty: return Failure(L"File is empty");
    case FileReadStatus::TooLarge: return Failure(L"File too large");
    case FileReadStatus::ReadFailed: return Failure(L"Could not read file");
    }
    SkinFileRead result;
    result.bytes = std::move(file.bytes);
    result.ok = true;
    return result;
}

SkinFileRead ReadFromArchive(const SkinArchive& archive, const std::wstring& name) {
    const SkinArchiveEntry* entry = archive.Find(name);
    if (entry == nullptr) return Failure(L"Could not find ziped file");
    if (entry->size == 0) return Failure(L"File is empty");
    if (entry->size > kMaxSkinFileBytes) return Failure(L"File too large");
    if (entry->data.size() != entry->size) return Failure(L"Could not unzip file");
    SkinFileRead result;
    // The bytes are copied because the entry points into the archive's blocks, which are freed
    // when the archive is reset or, for an uncached archive, when ReadSkinFile returns.
    result.bytes.assign(entry->data.begin(), entry->data.end());
    result.ok = true;
    return result;
}

struct ResourceBytes {
    const void* bytes = nullptr;
    size_t size = 0;
};

// The resource's bytes live as long as the module: nothing is copied.
ResourceBytes FindArchiveResource(UINT resourceId) {
    const HMODULE module = GetResourceInstance();
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), kArchiveResourceType);
    // Any failed step yields an empty ResourceBytes, which callers test through bytes == nullptr.
    if (resource == nullptr) return {};
    const DWORD size = ::SizeofResource(module, resource);
    const HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) return {};
    return {bytes, size};
}

}  // namespace

void SetInstance(HINSTANCE instance) {
    Settings().instance = instance;
}

HINSTANCE GetInstance() {
    return Settings().instance;
}

void SetResourceInstance(HINSTANCE instance) {
    Settings().resourceInstance = instance;
}

HINSTANCE GetResourceInstance() {
    const SkinSettings& settings = Settings();
    return settings.resourceInstance != nullptr ? settings.resourceInstance : settings.instance;
}

std::wstring GetExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // The buffer doubles until the path fits; a length equal to the buffer size means the path
        // was truncated.
        const DWORD length = ::GetModuleFileNameW(Settings().instance, path.data(),
                                                  static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // With no separator, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

void SetResourcePath(const std::wstring& path) {
    std::wstring& stored = Settings().resourcePath;
    stored = path;
    // The appended separator lets callers concatenate file names directly. An empty path stays
    // empty, which ReadSkinFile treats as no folder.
    if (!stored.empty() && stored.back() != L'\\' && stored.back() != L'/') stored += L'\\';
}

const std::wstring& GetResourcePath() {
    return Settings().resourcePath;
}

void SetArchiveFormat7z(bool on) {
    Settings().use7z = on;
}

bool IsArchiveFormat7z() {
    return Settings().use7z;
}

void SetArchive(const std::wstring& name, bool cached) {
    SkinSettings& settings = Settings();
    // Repeating the same name and mode keeps the open archive instead of unpacking it again.
    if (settings.archiveName == name && settings.archiveCached == cached) return;
    settings.archive.reset();
    settings.archiveName = name;
    settings.archiveCached = cached;
    if (cached && !name.empty() && settings.use7z) {
        settings.archive = SkinArchive::OpenFile(settings.resourcePath + name);
    }
}

void SetArchiveMemory(const void* bytes, size_t size) {
    SkinSettings& settings = Settings();
    // Once an in-memory archive is set, later calls are ignored, even with different bytes.
    if (settings.archiveName == kMemoryArchiveName) return;
    settings.archive.reset();
    settings.archiveName = kMemoryArchiveName;
    settings.archiveCached = true;
    // Every entry is unpacked on opening, so the packed bytes need not outlive this call.
    if (settings.use7z) settings.archive = SkinArchive::Open(bytes, size);
}

void BeginOpeningArchiveResource(UINT resourceId) {
    SkinSettings& settings = Settings();
    // Only one pending unpack can exist, and none starts once an in-memory archive is in place.
    if (!settings.use7z || settings.archiveName == kMemoryArchiveName || settings.pendingThread) return;
    const ResourceBytes resource = FindArchiveResource(resourceId);
    if (resource.bytes == nullptr) return;
    settings.pendingResourceId = resourceId;
    settings.pendingBytes = resource.bytes;
    settings.pendingSize = resource.size;
    settings.pendingThread = std::make_unique<Utils::Thread>();
    // The worker gets the settings object itself and writes only pendingArchive, from the bytes
    // stored just above.
    settings.pendingThread->Create(&settings, L"SkinUnpack", [](void* context) {
        auto& pending = *static_cast<SkinSettings*>(context);
        pending.pendingArchive = SkinArchive::Open(pending.pendingBytes, pending.pendingSize);
    });
    // No thread to be had: the first window unpacks the archive itself.
    if (settings.pendingThread->Handle() == nullptr) {
        settings.pendingThread.reset();
        return;
    }
    ::ResumeThread(settings.pendingThread->Handle());
}

bool OpenArchiveResource(UINT resourceId) {
    SkinSettings& settings = Settings();
    if (settings.pendingThread) {
        // Joining before pendingArchive is read keeps this read from racing the worker's write.
        settings.pendingThread->Join();
        settings.pendingThread.reset();
        std::unique_ptr<SkinArchive> unpacked = std::move(settings.pendingArchive);
        // An unpack of a different resource is discarded and the request falls through to the
        // synchronous path. A null result for the same id is still adopted, so reads then fail.
        if (settings.pendingResourceId == resourceId) {
            settings.archive = std::move(unpacked);
            settings.archiveName = kMemoryArchiveName;
            settings.archiveCached = true;
            return true;
        }
    }
    // Any in-memory archive already set counts as success, even one from another resource or one
    // that failed to open.
    if (settings.archiveName == kMemoryArchiveName) return true;
    const ResourceBytes resource = FindArchiveResource(resourceId);
    if (resource.bytes == nullptr) return false;
    // Unpacks on this thread and returns true even if opening fails, leaving ReadSkinFile to
    // report the failure.
    SetArchiveMemory(resource.bytes, resource.size);
    return true;
}

const std::wstring& GetArchiveName() {
    return Settings().archiveName;
}

const SkinArchive* GetCachedArchive() {
    return Settings().archive.get();
}

SkinFileRead ReadSkinFile(const std::wstring& name) {
    const SkinSettings& settings = Settings();
    if (settings.archiveName.empty()) {
        // A folder skin names its folder; without one the name would be read from
        // whatever the current folder happens to be.
        if (settings.resourcePath.empty()) return Failure(L"Error opening file");
        return ReadFromFolder(settings.resourcePath + name);
    }
    // Only 7z skins are supported; ZIP archives read as an archive that cannot be opened.
    if (!settings.use7z) return Failure(L"Error opening zip file");
    if (settings.archiveCached) {
        if (!settings.archive) return Failure(L"Error opening zip file");
        return ReadFromArchive(*settings.archive, name);
    }
    // Uncached, the whole archive is read and unpacked for this one file and then released when
    // the call returns.
    const std::unique_ptr<SkinArchive> archive =
        SkinArchive::OpenFile(settings.resourcePath + settings.archiveName);
    if (!archive) return Failure(L"Error opening zip file");
    return ReadFromArchive(*archive, name);
}

}  // namespace SkinUI
