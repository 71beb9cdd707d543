/*
 * Keeps the accounts in a list in memory and mirrors them in one tab-separated text file. Load
 * replaces the list only when every account line passes. Changes are made in memory first, then
 * Save rewrites the whole file, and a failed Save makes the caller undo its change, so both sides
 * stay in step. The same field rules guard reading and writing, which keeps a stored value from
 * breaking the line format. Lookups scan the list and return pointers into it, which hold only
 * until an account is added or the file is loaded again.
 */
#include "tools/devserver/accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/devserver/password_hash.h"

namespace aero::devserver {
namespace {

// Starts with "#", so Load skips it as a comment.
constexpr std::string_view kHeader =
    "# aerolark-devserver accounts, one a line, tab-separated: account, userId, playerName, "
    "gold, flyMinutes, rankName, skinNum, mobile, password hash (never the password), exp, "
    "lineNum, paints, research\n";
// Lines of 9 fields end at the password hash. The four later fields then keep the defaults of
// Account, and the next Save writes the line with all 13.
constexpr size_t kOldFieldCount = 9;
constexpr size_t kFieldCount = 13;

bool IsPaints(std::string_view text) {
  return text.size() == Account::kDefaultPaints.size() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

// Digits, ":" and "," only: research items as the paint and science pages write them.
bool IsResearchText(std::string_view text) {
  return text.size() <= 256 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || c == ':' || c == ',';
         });
}

// Empty fields are kept, so the count is the number of tabs plus one: a line with two adjacent
// tabs between "a" and "b" gives three fields. The views point into the line and must not outlive
// it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The whole text must be a number in the range of Int. Empty text, "12x" and a leading "+" or
// space all fail.
template <class Int>
bool ParseInt(std::string_view text, Int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// May leave the account half filled when it returns false, so the caller has to discard it then.
bool ParseLine(std::string_view line, Account& a) {
  const std::vector<std::string_view> f = SplitTabs(line);
  if (f.size() != kFieldCount && f.size() != kOldFieldCount) return false;
  if (f.size() == kFieldCount) {
    a.paints = f[11];
    a.research = f[12];
    if (!ParseInt(f[9], a.exp) || !ParseInt(f[10], a.lineNum)) return false;
  }
  a.account = f[0];
  a.playerName = f[2];
  a.rankName = f[5];
  a.mobile = f[7];
  a.passwordHash = f[8];
  return !a.account.empty() && ParseInt(f[1], a.userId) && ParseInt(f[3], a.gold) &&
         ParseInt(f[4], a.flyMinutes) && ParseInt(f[6], a.skinNum) && IsHashText(a.passwordHash);
}

// Only the account name and the hash must be present. A guest, for instance, has an empty mobile.
bool Storable(const Account& a) {
  return !a.account.empty() && IsStorableText(a.account) && IsStorableText(a.playerName) &&
         IsStorableText(a.rankName) && IsStorableText(a.mobile) && IsHashText(a.passwordHash) &&
         IsPaints(a.paints) && IsResearchText(a.research);
}

// Reads errno, so it must run before another system call can change it.
std::string ErrnoText(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

bool IsStorableText(std::string_view text) {
  if (text.size() > kMaxFieldBytes) return false;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused as
  // control characters. The first byte of "列", 0xE5, would become -27. Tab and newline fall below
  // 0x20, which protects the file's separators.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// A missing file is a valid empty store. On failure the list stays empty, as it was cleared at the
// start.
bool AccountStore::Load(std::string& error) {
  accounts_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return true;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    error = ErrnoText("cannot read", file_);
    return false;
  }
  std::vector<Account> loaded;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // In a file with CRLF line ends the "\r" would stick to the last field and make the line
    // invalid.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    Account a;
    const bool parsed = ParseLine(line, a) && Storable(a);
    const bool duplicate =
        parsed && std::any_of(loaded.begin(), loaded.end(),
                              [&](const Account& b) { return b.account == a.account; });
    if (!parsed || duplicate) {
      error = file_.string() + " line " + std::to_string(number) +
              (duplicate ? ": account listed twice" : ": not an account line");
      return false;
    }
    loaded.push_back(std::move(a));
  }
  // getline stops the same way at the end of the file and on a read error. Without this test a
  // partly read file would pass as complete, and the next Save would drop the rest.
  if (in.bad()) {
    error = ErrnoText("cannot read", file_);
    return false;
  }
  accounts_ = std::move(loaded);
  return true;
}

const Account* AccountStore::Find(std::string_view account) const {
  for (const Account& a : accounts_) {
    if (a.account == account) return &a;
  }
  return nullptr;
}

const Account* AccountStore::FindByMobile(std::string_view mobile) const {
  // Guest accounts store an empty mobile, so an empty search would otherwise find one of them.
  if (mobile.empty()) return nullptr;
  for (const Account& a : accounts_) {
    if (a.mobile == mobile) return &a;
  }
  return nullptr;
}

bool AccountStore::SetPasswordHash(std::string_view account, std::string hash, std::string& error) {
  auto it = std::find_if(accounts_.begin(), accounts_.end(),
                         [account](const Account& a) { return a.account == account; });
  if (it == accounts_.end()) {
    error = "no such account";
    return false;
  }
  if (!IsHashText(hash)) {
    error = "the hash cannot be stored";
    return false;
  }
  // After the swap `hash` holds the old value, so a second swap restores it.
  std::swap(it->passwordHash, hash);
  if (!Save(error)) {
    std::swap(it->passwordHash, hash);
    return false;
  }
  return true;
}

const Account* AccountStore::FindById(int32_t userId) const {
  for (const Account& a : accounts_) {
    if (a.userId == userId) return &a;
  }
  return nullptr;
}

bool AccountStore::Update(int32_t userId, const std::function<void(Account&)>& change,
                          std::string& error) {
  auto it = std::find_if(accounts_.begin(), accounts_.end(),
                         [userId](const Account& a) { return a.userId == userId; });
  if (it == accounts_.end()) {
    error = "no such account";
    return false;
  }
  // The change works on a copy, so a rejected result leaves the stored account untouched. Name and
  // id must stay the same, since lookups and sessions refer to them.
  Account changed = *it;
  change(changed);
  if (changed.account != it->account || changed.userId != it->userId || !Storable(changed)) {
    error = "account fields cannot be stored";
    return false;
  }
  std::swap(*it, changed);
  if (!Save(error)) {
    std::swap(*it, changed);
    return false;
  }
  return true;
}

// One above the highest id in use, so gaps stay open: 10001 and 10007 give 10008. Nothing is
// reserved, and the same id comes back until an account with it is added.
int32_t AccountStore::NextUserId() const {
  int32_t next = kFirstUserId;
  for (const Account& a : accounts_) next = std::max(next, a.userId + 1);
  return next;
}

bool AccountStore::Add(Account account, std::string& error) {
  if (Find(account.account)) {
    error = "account taken";
    return false;
  }
  if (!Storable(account)) {
    error = "account fields cannot be stored";
    return false;
  }
  accounts_.push_back(std::move(account));
  if (!Save(error)) {
    // The new account is the last entry, so removing that one restores the list.
    accounts_.pop_back();
    return false;
  }
  return true;
}

// Writes the full text to a neighbouring ".new" file and renames it over the real one. A reader
// finds either the old or the new content, and a failure before the rename leaves the old file in
// place.
bool AccountStore::Save(std::string& error) const {
  std::ostringstream text;
  text << kHeader;
  for (const Account& a : accounts_) {
    text << a.account << '\t' << a.userId << '\t' << a.playerName << '\t' << a.gold << '\t'
         << a.flyMinutes << '\t' << a.rankName << '\t' << a.skinNum << '\t' << a.mobile << '\t'
         << a.passwordHash << '\t' << a.exp << '\t' << a.lineNum << '\t' << a.paints << '\t'
         << a.research << '\n';
  }
  const std::string bytes = text.str();

  std::error_code ec;
  // An error here is not examined, because the open below then fails and reports it.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path temp = file_;
  temp += ".new";
  // A fresh file of our own: a stale one (or a link planted in its place) is
  // removed, and O_EXCL with O_NOFOLLOW refuses whatever appears meanwhile.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    error = ErrnoText("cannot remove", temp);
    return false;
  }
  // Mode 0600 lets only the owner read the password hashes, and the rename carries that mode over.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = ErrnoText("cannot write", temp);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from what was done. An
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename. Otherwise a crash could leave the real name on
  // an incomplete file.
  const bool written = done == bytes.size() && ::fsync(fd) == 0;
  // The error text is built before close and unlink, either of which may overwrite errno.
  if (!written) error = ErrnoText("cannot write", temp);
  ::close(fd);
  if (written && ::rename(temp.c_str(), file_.c_str()) != 0) {
    error = ErrnoText("cannot replace", file_);
    ::unlink(temp.c_str());
    return false;
  }
  if (!written) ::unlink(temp.c_str());
  return written;
}

}  // namespace aero::devserver
