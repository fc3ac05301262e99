// The access ACL's bytes, and the ACL that a new file in place of another
// user's gets: the old owner keeps what it had, and no one gains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acl.h"

namespace vandrix::platform::acl {

// How a failed comparison shows an entry.
void PrintTo(const TEntry &e, std::ostream *out) {
  *out << "{tag " << e.Tag << " perm " << e.Perm << " id " << (e.Id == NoId ? std::string("-") : std::to_string(e.Id)) << "}";
}

namespace {

constexpr std::uint32_t Alice = 5001, Bob = 5002, Carol = 5003;
constexpr std::uint32_t AliceGroup = 6001, BobGroup = 6002, Staff = 6003;

// Who asks for access: a user and the groups they are in.
struct TWho {
  std::uint32_t uid;
  std::vector<std::uint32_t> groups;
};

// What the kernel grants `who` on a file owned by `owner`:`group` with
// `acl`, as POSIX ACLs decide it: the owner's entry, else a named user's
// (under the mask), else the union of every group entry that matches
// (under the mask), if any matches, else the others'.
unsigned Access(const TAcl &acl, std::uint32_t owner, std::uint32_t group, const TWho &who) {
  unsigned mask = 7, matched = 0;
  bool inGroup = false;
  for (const TEntry &e : acl)
    if (e.Tag == Mask) mask = e.Perm;
  for (const TEntry &e : acl)
    if (e.Tag == UserObj && who.uid == owner) return e.Perm;
  for (const TEntry &e : acl)
    if (e.Tag == User && e.Id == who.uid) return e.Perm & mask;
  for (const TEntry &e : acl) {
    std::uint32_t id = e.Tag == GroupObj ? group : e.Tag == Group ? e.Id : NoId;
    if (id == NoId) continue;
    for (std::uint32_t g : who.groups)
      if (g == id) {
        inGroup = true;
        matched |= e.Perm;
      }
  }
  if (inGroup) return matched & mask;
  for (const TEntry &e : acl)
    if (e.Tag == Other) return e.Perm;
  return 0;
}

struct NewOwnerCase {
  const char *what;
  TAcl old;
  TOwners owners;
  TAcl expected;  // in the kernel's order
};

void PrintTo(const NewOwnerCase &c, std::ostream *out) { *out << c.what; }

class NewOwner : public ::testing::TestWithParam<NewOwnerCase> {};

TEST_P(NewOwner, KeepsTheOldOwnersAccessAndGivesNoOneMore) {
  const NewOwnerCase &c = GetParam();
  TAcl got = ForNewOwner(c.old, c.owners);
  TAcl sorted;
  ASSERT_TRUE(Decode(Encode(got), sorted));
  EXPECT_EQ(sorted, c.expected);
  std::uint32_t newOwner = c.owners.UserKept ? c.owners.OldUser : Bob;
  const TWho everyone[] = {{Alice, {AliceGroup}},          {Alice, {AliceGroup, Staff}}, {Bob, {BobGroup}},
                           {Bob, {BobGroup, AliceGroup}},  {Carol, {}},                  {Carol, {Staff}},
                           {Carol, {BobGroup}},            {Carol, {AliceGroup}},        {Carol, {BobGroup, AliceGroup}},
                           {Carol, {BobGroup, Staff}},     {4242, {AliceGroup}},         {4242, {}}};
  for (const TWho &who : everyone) {
    unsigned before = Access(c.old, c.owners.OldUser, c.owners.OldGroup, who);
    unsigned after = Access(got, newOwner, c.owners.NewGroup, who);
    SCOPED_TRACE("user " + std::to_string(who.uid) + " in " + std::to_string(who.groups.size()) + " groups");
    if (who.uid == c.owners.OldUser) {
      EXPECT_EQ(after, before) << "the old owner's access changed";
    } else if (who.uid == newOwner) {
      EXPECT_EQ(after, c.owners.SaverPerm) << "the new owner gets what the saving user might do";
    } else {
      EXPECT_EQ(after & ~before, 0u) << "gained " << after << " from " << before;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Acls, NewOwner,
    ::testing::Values(
        // Bob saves Alice's private document, which an entry lets him write.
        NewOwnerCase{"PrivateDocumentThatAnEntryLetsTheSaverWrite",
                     {{UserObj, 6, NoId}, {User, 6, Bob}, {GroupObj, 0, NoId}, {Mask, 6, NoId}, {Other, 0, NoId}},
                     {Alice, AliceGroup, BobGroup, false, false, 6},
                     {{UserObj, 6, NoId}, {User, 6, Alice}, {User, 6, Bob}, {GroupObj, 0, NoId},
                      {Group, 0, AliceGroup}, {Mask, 6, NoId}, {Other, 0, NoId}}},
        // Permission bits alone, a group that both are in and that is kept.
        NewOwnerCase{"SharedGroupKept",
                     FromMode(0664),
                     {Alice, Staff, Staff, false, true, 6},
                     {{UserObj, 6, NoId}, {User, 6, Alice}, {GroupObj, 6, NoId}, {Mask, 6, NoId}, {Other, 4, NoId}}},
        // A named entry that the mask narrowed keeps what it had, though
        // the mask is widened for the old owner.
        NewOwnerCase{"NarrowedEntriesStayNarrow",
                     {{UserObj, 7, NoId}, {User, 7, Carol}, {User, 6, Bob}, {GroupObj, 7, NoId}, {Group, 5, Staff},
                      {Mask, 6, NoId}, {Other, 4, NoId}},
                     {Alice, AliceGroup, BobGroup, false, false, 6},
                     {{UserObj, 6, NoId}, {User, 7, Alice}, {User, 6, Bob}, {User, 6, Carol}, {GroupObj, 4, NoId},
                      {Group, 6, AliceGroup}, {Group, 4, Staff}, {Mask, 7, NoId}, {Other, 4, NoId}}},
        // The new owning group was named: its members keep what it gave.
        NewOwnerCase{"NewGroupNamedBefore",
                     {{UserObj, 6, NoId}, {User, 6, Bob}, {GroupObj, 4, NoId}, {Group, 4, BobGroup}, {Mask, 6, NoId},
                      {Other, 0, NoId}},
                     {Alice, AliceGroup, BobGroup, false, false, 6},
                     {{UserObj, 6, NoId}, {User, 6, Alice}, {User, 6, Bob}, {GroupObj, 4, NoId},
                      {Group, 4, AliceGroup}, {Group, 4, BobGroup}, {Mask, 6, NoId}, {Other, 0, NoId}}},
        // The new owning group was not named: the least that any group or
        // the others got, since a member of both groups matched the old
        // group's entry and got none of the others' bits.
        NewOwnerCase{"NewGroupGetsTheLeastOfGroupsAndOthers",
                     {{UserObj, 6, NoId}, {GroupObj, 0, NoId}, {Group, 6, Staff}, {Mask, 6, NoId}, {Other, 4, NoId}},
                     {Alice, AliceGroup, BobGroup, false, false, 6},
                     {{UserObj, 6, NoId}, {User, 6, Alice}, {GroupObj, 0, NoId}, {Group, 0, AliceGroup},
                      {Group, 6, Staff}, {Mask, 6, NoId}, {Other, 4, NoId}}},
        // The saver owns the file but is not in its group: the owner's
        // entry stays, the old group gets one of its own.
        NewOwnerCase{"OwnerKeptGroupNot",
                     FromMode(0640),
                     {Bob, AliceGroup, BobGroup, true, false, 6},
                     {{UserObj, 6, NoId}, {GroupObj, 0, NoId}, {Group, 4, AliceGroup}, {Mask, 4, NoId}, {Other, 0, NoId}}},
        // An entry naming the old owner, which its own entry overrode,
        // gives way to the owner's bits.
        NewOwnerCase{"EntryNamingTheOldOwnerGivesWay",
                     {{UserObj, 6, NoId}, {User, 0, Alice}, {User, 6, Bob}, {GroupObj, 4, NoId}, {Mask, 6, NoId},
                      {Other, 0, NoId}},
                     {Alice, Staff, Staff, false, true, 6},
                     {{UserObj, 6, NoId}, {User, 6, Alice}, {User, 6, Bob}, {GroupObj, 4, NoId}, {Mask, 6, NoId},
                      {Other, 0, NoId}}}),
    [](const auto &info) { return std::string(info.param.what); });

std::string Bytes(std::initializer_list<std::uint32_t> words) {
  std::string bytes;
  bool header = true;
  int field = 0;
  for (std::uint32_t w : words) {
    int size = header ? 4 : field % 3 == 2 ? 4 : 2;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((w >> (8 * i)) & 0xFF);
    if (header) {
      header = false;
    } else {
      ++field;
    }
  }
  return bytes;
}

TEST(AclBytes, EncodeSortsAndDecodeReadsBack) {
  TAcl acl{{Other, 4, NoId}, {Group, 5, 20}, {User, 6, 9}, {Mask, 7, NoId}, {User, 4, 3}, {GroupObj, 0, NoId}, {UserObj, 6, NoId}};
  std::string bytes = Encode(acl);
  EXPECT_EQ(bytes, Bytes({2, 0x01, 6, NoId, 0x02, 4, 3, 0x02, 6, 9, 0x04, 0, NoId, 0x08, 5, 20, 0x10, 7, NoId, 0x20, 4, NoId}));
  TAcl back;
  ASSERT_TRUE(Decode(bytes, back));
  EXPECT_EQ(Encode(back), bytes);
}

TEST(AclBytes, DecodeRefusesWhatIsNotAnAccessAcl) {
  TAcl acl;
  const std::string good = Bytes({2, 0x01, 6, NoId, 0x04, 4, NoId, 0x20, 0, NoId});
  ASSERT_TRUE(Decode(good, acl));
  EXPECT_EQ(acl, FromMode(0640));
  const std::string bad[] = {
      Bytes({1, 0x01, 6, NoId, 0x04, 4, NoId, 0x20, 0, NoId}),                 // another version
      good.substr(0, good.size() - 1),                                        // cut short
      Bytes({2, 0x01, 6, NoId, 0x04, 4, NoId}),                               // no other entry
      Bytes({2, 0x01, 6, NoId, 0x01, 6, NoId, 0x04, 4, NoId, 0x20, 0, NoId}),  // two owners
      Bytes({2, 0x01, 6, NoId, 0x40, 4, NoId, 0x04, 4, NoId, 0x20, 0, NoId}),  // an unknown tag
      std::string(),
  };
  for (const std::string &bytes : bad) EXPECT_FALSE(Decode(bytes, acl)) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace vandrix::platform::acl
