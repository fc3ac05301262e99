// The access ACL of a file as Linux keeps it in the system.posix_acl_access
// attribute: a little-endian 32-bit version (2), then one 8-byte entry per
// permission, each a 16-bit tag, 16-bit permission bits (4 read, 2 write,
// 1 execute) and the 32-bit user or group number of a named entry (all ones
// for the others). The kernel wants the entries by tag in the order below,
// the named ones by number.
//
// Only the POSIX backend reads and writes such attributes; the rest here is
// plain arithmetic on the entries, which the tests check as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandrix::platform::acl {

inline constexpr std::uint16_t UserObj = 0x01;   // the owner
inline constexpr std::uint16_t User = 0x02;      // a named user
inline constexpr std::uint16_t GroupObj = 0x04;  // the owning group
inline constexpr std::uint16_t Group = 0x08;     // a named group
inline constexpr std::uint16_t Mask = 0x10;      // the most that a named entry or the owning group gets
inline constexpr std::uint16_t Other = 0x20;     // everyone else
inline constexpr std::uint32_t NoId = 0xFFFFFFFFu;

struct TEntry {
  std::uint16_t Tag = 0;
  std::uint16_t Perm = 0;
  std::uint32_t Id = NoId;
  bool operator==(const TEntry &) const = default;
};
using TAcl = std::vector<TEntry>;

// The entries of an attribute's bytes; false for bytes of another version
// or length, or without exactly one owner, owning group and other entry.
bool Decode(const std::string &bytes, TAcl &acl);

// The attribute's bytes for `acl`, its entries put in the kernel's order.
std::string Encode(TAcl acl);

// The ACL that permission bits stand for, where a file has none of its own.
TAcl FromMode(unsigned mode);

// Who owned the old file and who owns the new one in its place.
struct TOwners {
  std::uint32_t OldUser = 0;
  std::uint32_t OldGroup = 0;
  std::uint32_t NewGroup = 0;  // the group the new file got
  bool UserKept = false;       // the new file is the old owner's
  bool GroupKept = false;      // and has the old group
  unsigned SaverPerm = 0;      // what the saving user, the new owner where the owner was not kept, might do with the old file
};

// The ACL of a new file in place of one with `old` whose owner or group it
// could not keep: the old owner keeps its bits through an entry of its own
// (user:<old owner>), the old group through group:<old group>, and no one
// gets more than the old file let them. The new owner gets what the saving
// user might do; the new owning group the least that any group or other
// got, unless the old ACL named it; every other entry what it had after the
// old mask; the mask is then widened to just cover every entry.
TAcl ForNewOwner(const TAcl &old, const TOwners &owners);

}  // namespace vandrix::platform::acl
