#pragma once
// The stand-in's accounts, kept in a text file of its own. One account a line,
// thirteen fields separated by tabs:
//
//   account  userId  playerName  gold  flyMinutes  rankName  skinNum  mobile  passwordHash
//   exp  lineNum  paints  research
//
// (userId, gold, flyMinutes, skinNum, exp and lineNum in decimal, gold 64-bit;
// mobile empty for guest accounts; passwordHash as HashPassword writes it,
// never the password; paints one digit 0 or 1 per paint index, "1000000" for a
// new account; research "id:level:endsAt" items joined by ",", endsAt the
// wall-clock second a running research ends, 0 when none runs). A line of the
// first nine fields only (an older file) reads with the new fields' defaults.
// Lines that start with "#" and empty lines are skipped. The file is
// rewritten whole on each change (a new file, then a rename), readable by its
// owner only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace aero::devserver {

struct Account {
  std::string account;
  int32_t userId = 0;
  std::string playerName;
  int64_t gold = 0;
  int32_t flyMinutes = 0;
  std::string rankName;
  int32_t skinNum = 0;
  std::string mobile;
  std::string passwordHash;
  int32_t exp = 0;      // experience gathered towards the next rank
  int32_t lineNum = 1;  // the server line the player was last on
  std::string paints = std::string(kDefaultPaints);
  std::string research;  // empty: every research at its first level, none running

  static constexpr std::string_view kDefaultPaints = "1000000";
};

// True when `text` can be a field of the file: no control characters (so no
// tab or line break) and at most kMaxFieldBytes bytes.
inline constexpr size_t kMaxFieldBytes = 64;
bool IsStorableText(std::string_view text);

class AccountStore {
 public:
  // The first user id handed out in an empty file.
  static constexpr int32_t kFirstUserId = 10001;

  explicit AccountStore(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads the file; a missing file is an empty store. False with `error` set
  // when the file cannot be read or a line is malformed (the store then stays
  // empty, and the file is left as it is).
  bool Load(std::string& error);
  // The account of that name, or null.
  const Account* Find(std::string_view account) const;
  // The first account registered with that mobile number, or null; never a
  // guest account (an empty number finds none).
  const Account* FindByMobile(std::string_view mobile) const;
  // Replaces the password hash of the named account and rewrites the file.
  // False with `error` set (and the old hash kept) when there is no such
  // account, the hash cannot be stored, or the file cannot be written.
  bool SetPasswordHash(std::string_view account, std::string hash, std::string& error);
  // The account of that user id, or null.
  const Account* FindById(int32_t userId) const;
  // Changes the account of that user id through `change` and rewrites the
  // file. False with `error` set (and the account as it was) when there is
  // no such account, the changed fields cannot be stored (the account name
  // and user id cannot change), or the file cannot be written.
  bool Update(int32_t userId, const std::function<void(Account&)>& change, std::string& error);
  // One more than the highest user id so far (kFirstUserId when empty).
  int32_t NextUserId() const;
  // Adds the account and rewrites the file. False with `error` set (and
  // nothing added) when the name is taken, a field cannot be stored, or the
  // file cannot be written.
  bool Add(Account account, std::string& error);

  const std::filesystem::path& File() const { return file_; }
  size_t Size() const { return accounts_.size(); }

 private:
  bool Save(std::string& error) const;

  std::filesystem::path file_;
  std::vector<Account> accounts_;  // in file order
};

}  // namespace aero::devserver
