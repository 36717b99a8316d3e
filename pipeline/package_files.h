#pragma once
// File work on the package and its part files. Every path is wide: an install folder
// may hold characters the ANSI code page cannot spell.
#include <cstdint>
#include <string>

#include "pipeline/in_order_md5.h"

namespace Pipeline {

// Size of a file, 64-bit; -1 when it cannot be read (missing, or a folder).
int64_t FileSize(const std::wstring& path);

// Creates the file, empty, when it is missing, marked sparse where the file system
// allows it: a range written far into it then leaves the gap before it as a hole
// instead of zeros written first. False when it cannot be created.
bool CreateSparseFile(const std::wstring& path);

// Hashes the file's bytes from where the digest stands up to `end`; false when the file
// cannot be read that far.
bool HashFileUpTo(InOrderMd5& digest, const std::wstring& path, int64_t end);

// Deletes the file; a missing file is fine.
void RemoveFile(const std::wstring& path);

// Puts `from` in the place of `to`, replacing a file there; false when it could not.
bool MoveOver(const std::wstring& from, const std::wstring& to);

// Deletes a package that was just run: a program that has only just ended may still be
// held open for a moment (by the system, a scanner), so the deletion is retried for a
// short while, and when the file still stays it is deleted at the next restart. True
// when it is gone now.
bool DeleteRunPackage(const std::wstring& path);

}  // namespace Pipeline
