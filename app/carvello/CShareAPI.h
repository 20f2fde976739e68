#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "WebText.h"

class CMultipartBody;
class CXmlReply;

// Client of the maker's plan-sharing portal. Every call is a POST of a multipart form to the base
// address followed by the call's name; the portal answers with a small XML document or, for the
// downloads, with a file. Calls that carry the account's password or a token made from it go over
// HTTPS only. Results are the codes below.
class CShareAPI {
 public:
  static constexpr int kOk = 0;
  static constexpr int kMissingArgument = 2;
  // Not XML, an unknown status, a missing element or attribute, an over-long key, or an HTTP
  // failure status.
  static constexpr int kBadReply = 3;
  static constexpr int kPortalRefused = 101;
  static constexpr int kNotLoggedIn = 200;
  // A request that must be signed, when digests cannot be made (see SigningFailureText).
  static constexpr int kNoSigning = kSigningUnavailable;
  // No connection, an empty reply, or no portal address configured.
  static constexpr int kNoConnection = 9999;

  // The login state.
  struct CUser {
    std::u16string id;
    std::u16string email;
    std::u16string password;  // as typed; held in memory only
    std::u16string name;
    int32_t location = 0;
  };

  // A shared plan project as the portal describes it.
  struct CProject {
    std::u16string id;
    std::u16string parent_id;
    std::u16string name;
    std::u16string description;
    std::u16string client_data;
    std::u16string tags;
    std::u16string iconAddress;
    std::u16string packageAddress;
    std::u16string author;
    std::u16string author_id;
    int32_t location = 0;
    int32_t mode = 0;
    int32_t isPrivate = 0;
    int32_t download = 0;
    int32_t rate_count = 0;
    int32_t ranking = 0;
    int32_t editor_choice = 0;
    int64_t update_at = 0;  // seconds since 1970-01-01 00:00 UTC
  };

  // The base address ends with "/"; an empty one means the portal is not configured.
  explicit CShareAPI(const std::u16string& baseAddress);
  // The setting SharePortalAddress.
  static std::u16string ConfiguredAddress();
  bool IsConfigured() const { return !base_.empty(); }
  bool IsLoggedIn() const { return loggedIn_; }
  const CUser& User() const { return user_; }

  int GetKey(std::string& key);
  // MD5(first + MD5(second) + key), or MD5(first + key) when the second text is empty.
  static std::string MakeToken(const std::string& first, const std::string& second, const std::string& key);

  int ForgetPassword(const std::u16string& email);
  int CreateUser(const std::u16string& email, const std::u16string& password, const std::u16string& name,
                 int32_t location);
  int Login(const std::u16string& email, const std::u16string& password);
  void Logout() { loggedIn_ = false; }
  int UpdateUser(const CUser& wanted);
  int DeleteUser();
  // Closes both files unless it returns kNotLoggedIn or kMissingArgument for an empty name.
  int UploadProject(CProject& project, std::FILE* icon, std::FILE* package);
  // Either file may be null; both stay open.
  int UpdateProject(CProject& project, std::FILE* icon, std::FILE* package);
  int DeleteProject(const std::u16string& projectId);
  int QueryProject(const std::u16string& projectId, CProject& project);
  // The reply's bytes are written to the file at its position (kNoConnection when they cannot be).
  // The address must lie under the base address.
  int DownloadIcon(const std::u16string& iconAddress, std::FILE* file);
  int DownloadProject(const std::u16string& packageAddress, std::FILE* file);
  int GetMyProjects(int& count, std::vector<CProject>& list);
  int GetEditorChoices(int& count, std::vector<CProject>& list);
  // With a total, the matching projects are counted first.
  int SearchProjects(const std::u16string& tags, const std::u16string& name,
                     const std::u16string& description, int sort, int32_t location, int32_t mode, int& count,
                     std::vector<CProject>& list, int pageNumber, int pageSize, int* total);
  int GetMyDownloadProjects(int& count, std::vector<CProject>& list);
  int DeleteDownloadRecord(const std::u16string& projectId);
  int GetUserProjects(const std::u16string& userId, int& count, std::vector<CProject>& list);
  int GetVersion(std::string& version);

  // Readers of the portal's replies. Records keep what was read before a fault.
  int CheckStatus(const CXmlReply& reply) const;
  int ParseUser(const CXmlReply& reply, CUser& user) const;
  int ParseProject(const xmlNode* element, CProject& project) const;
  int ParseFirstProject(const CXmlReply& reply, CProject& project) const;
  // Appends to the list.
  int ParseProjectList(const CXmlReply& reply, int& count, std::vector<CProject>& list) const;
  int ParseProjectCount(const CXmlReply& reply, int& count) const;

 private:
  // One POST: the reply's bytes, or kNoConnection, or kBadReply for an HTTP failure status.
  int Send(const std::string& address, const CMultipartBody& body, bool httpsOnly, std::string& reply) const;
  // A call whose reply is XML, checked for its status.
  int Call(const char* name, const CMultipartBody& body, bool httpsOnly, CXmlReply& reply) const;
  int CallForList(const char* name, const CMultipartBody& body, bool httpsOnly, int& count,
                  std::vector<CProject>& list) const;
  // The key-like reply of get_key and get_version.
  int ShortReply(const char* name, std::string& text) const;
  // The key for a request that is signed with it: kNoSigning at once when digests cannot be made.
  int SigningKey(std::string& key);
  int Download(const std::u16string& address, const CMultipartBody& body, bool httpsOnly,
               std::FILE* file) const;
  // A call for the logged-in user: the login check, a key, the field id when given, uid and token.
  int CallForUser(const char* name, const std::u16string* id, CXmlReply& reply);
  // uid and the token of the login state.
  void AddCredentials(CMultipartBody& body, const std::string& key) const;
  void AddFilters(CMultipartBody& body, const std::u16string& tags, const std::u16string& name,
                  const std::u16string& description, int sort, int32_t location, int32_t mode) const;

  bool loggedIn_ = false;
  std::string base_;
  CUser user_;
};
