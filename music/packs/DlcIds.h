#pragma once
// File ids of the content store: a file's path below the pack folder, its address below
// the store's file address and its bundle id ("<pack>/base", "<pack>/<song>/info", ...).
// Ids arrive from the network, so every id is checked before it becomes a path.
#include <string>
#include <string_view>

namespace tovrik::DlcIds {

// Slash-joined segments of letters, digits, space, '_', '-', '.', '(' and ')'; no empty,
// "." or ".." segment, no segment that looks like a temporary file, at most 255 bytes a
// segment and 1024 in all. "dlclist" itself is the list's name, never a file id.
bool IsSafe(std::string_view id);
// Why an id is refused, for the log; empty when it is safe.
std::string WhyUnsafe(std::string_view id);

bool IsBasicFile(std::string_view id);    // ends with "info" or "base"
bool IsPreviewFile(std::string_view id);  // ends with "preview"
bool IsPackInfoFile(std::string_view id); // ends with "base"

// The part before the first '/' (the whole id without one).
std::string PackIdOf(std::string_view id);
// The part before the last '/' (the whole id without one).
std::string SongIdOf(std::string_view id);

// The id lies inside the pack's folder: it starts with the pack id and a '/', so pack
// "p1" never matches "p10/base". An empty pack id matches nothing.
bool BelongsToPack(std::string_view id, std::string_view packId);

// The id as the path of an address: every segment percent-encoded (RFC 3986), so a pack
// folder "my pack" is asked for as "my%20pack"; the slashes stay.
std::string AddressPath(std::string_view id);

// An address without its query: the store's parameters are never logged.
std::string WithoutQuery(std::string_view url);

}  // namespace tovrik::DlcIds
