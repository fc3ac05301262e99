/*
 * Turns the bytes of an access ACL into entries and back, and works out the entries for a file
 * that changes owner or group. Decode or FromMode gives the old entries, ForNewOwner derives new
 * ones from them, and Encode sorts and writes a list. ForNewOwner reads the owner, owning group
 * and other entries without testing for them, so its input must hold all three, as a successful
 * Decode ensures.
 */
#include "platform/acl.h"

#include <algorithm>

namespace vandrix::platform::acl {
namespace {

constexpr std::uint32_t Version = 2;
constexpr std::size_t HeaderSize = 4, EntrySize = 8;

std::uint32_t Little(const std::string &bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  // The cast keeps a byte from 0x80 up from being sign-extended over the higher bits.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

void PutLittle(std::string &bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The first entry with `tag`; with NoId the number is not compared.
const TEntry *Find(const TAcl &acl, std::uint16_t tag, std::uint32_t id = NoId) {
  for (const TEntry &e : acl)
    if (e.Tag == tag && (id == NoId || e.Id == id)) return &e;
  return nullptr;
}

}  // namespace

bool Decode(const std::string &bytes, TAcl &acl) {
  acl.clear();
  // The size is tested first because the subtraction would wrap below 4; three entries, the least
  // accepted, make 28 bytes.
  if (bytes.size() < HeaderSize || (bytes.size() - HeaderSize) % EntrySize != 0) return false;
  if (Little(bytes, 0, 4) != Version) return false;
  int owners = 0, groups = 0, others = 0, masks = 0;
  for (std::size_t at = HeaderSize; at < bytes.size(); at += EntrySize) {
    TEntry e{static_cast<std::uint16_t>(Little(bytes, at, 2)), static_cast<std::uint16_t>(Little(bytes, at + 2, 2) & 7),
             Little(bytes, at + 4, 4)};
    switch (e.Tag) {
      case UserObj: ++owners; break;
      case GroupObj: ++groups; break;
      case Other: ++others; break;
      case Mask: ++masks; break;
      case User: case Group: break;
      default: return false;
    }
    // Whatever number the bytes held here is dropped, so that equal permissions compare equal.
    if (e.Tag != User && e.Tag != Group) e.Id = NoId;
    acl.push_back(e);
  }
  return owners == 1 && groups == 1 && others == 1 && masks <= 1;
}

std::string Encode(TAcl acl) {
  // The tags' values rise in the kernel's order, so comparing them as numbers is enough.
  std::sort(acl.begin(), acl.end(), [](const TEntry &a, const TEntry &b) { return a.Tag != b.Tag ? a.Tag < b.Tag : a.Id < b.Id; });
  std::string bytes;
  PutLittle(bytes, Version, 4);
  for (const TEntry &e : acl) {
    PutLittle(bytes, e.Tag, 2);
    PutLittle(bytes, e.Perm, 2);
    PutLittle(bytes, e.Id, 4);
  }
  return bytes;
}

TAcl FromMode(unsigned mode) {
  return {{UserObj, static_cast<std::uint16_t>((mode >> 6) & 7), NoId},
          {GroupObj, static_cast<std::uint16_t>((mode >> 3) & 7), NoId},
          {Other, static_cast<std::uint16_t>(mode & 7), NoId}};
}

TAcl ForNewOwner(const TAcl &old, const TOwners &owners) {
  // Without a mask the owning group's bits are the group class's limit.
  const TEntry *mask = Find(old, Mask);
  std::uint16_t limit = mask ? mask->Perm : Find(old, GroupObj)->Perm;
  auto had = [&](const TEntry &e) { return static_cast<std::uint16_t>(e.Perm & limit); };
  std::uint16_t ownerPerm = Find(old, UserObj)->Perm;
  std::uint16_t groupPerm = had(*Find(old, GroupObj));
  std::uint16_t otherPerm = Find(old, Other)->Perm;

  TAcl acl;
  acl.push_back({UserObj, owners.UserKept ? ownerPerm : static_cast<std::uint16_t>(owners.SaverPerm & 7), NoId});
  for (const TEntry &e : old)
    if (e.Tag == User && (owners.UserKept || e.Id != owners.OldUser)) acl.push_back({User, had(e), e.Id});
  // The owner's bits go in without `limit`, since a mask never applied to the owner. An old entry
  // naming this user was left out above, so the number stands here once.
  if (!owners.UserKept) acl.push_back({User, ownerPerm, owners.OldUser});

  // A member of the new owning group who matched no group entry before got
  // the others' bits; one who matched some got no more than those: the
  // least of them all is what none of them had less of.
  std::uint16_t newGroupPerm = groupPerm;
  if (!owners.GroupKept) {
    const TEntry *named = Find(old, Group, owners.NewGroup);
    if (named) {
      newGroupPerm = had(*named);
    } else {
      // From mode 0640 the others' 0 and the group's 4 give 0: the new group gains nothing, while
      // the old group keeps 4 through its own entry.
      newGroupPerm = otherPerm & groupPerm;
      for (const TEntry &e : old)
        if (e.Tag == Group) newGroupPerm &= had(e);
    }
  }
  acl.push_back({GroupObj, newGroupPerm, NoId});
  for (const TEntry &e : old)
    if (e.Tag == Group && (owners.GroupKept || e.Id != owners.OldGroup)) acl.push_back({Group, had(e), e.Id});
  if (!owners.GroupKept) {
    // Its members matched the owning group and any entry naming it.
    const TEntry *named = Find(old, Group, owners.OldGroup);
    acl.push_back({Group, static_cast<std::uint16_t>(groupPerm | (named ? had(*named) : 0)), owners.OldGroup});
  }

  // The old mask is already applied to the entries, so the new one is their union. From mode 0640
  // with neither owner nor group kept, 6 | 0 | 4 gives 6, and the old owner's entry keeps its
  // write bit.
  std::uint16_t widened = 0;
  for (const TEntry &e : acl)
    if (e.Tag == User || e.Tag == GroupObj || e.Tag == Group) widened |= e.Perm;
  acl.push_back({Mask, widened, NoId});
  acl.push_back({Other, otherPerm, NoId});
  return acl;
}

}  // namespace vandrix::platform::acl
