#pragma once

#include <string>

// Requests to the social network's Graph interface and to the maker's project web application.
// Addresses are settings: FacebookGraphAddress (HTTPS) and WebAppAddress (empty: not configured,
// nothing is sent). The access token travels in the Authorization header over HTTPS, never in an
// address. Each function returns 0 when the service answered with a success status, 1 when it
// answered with another status, 2 when no exchange took place; the reply holds the response body
// for 0 and 1 (the Graph interface's error object, for instance). Form fields whose value is empty
// are left out.

bool WebAppIsConfigured();

int FacebookGetMe(const std::u16string& token, std::u16string& reply);
// The reply is written only when the service answered.
int FacebookCreateAlbum(const std::u16string& token, const std::u16string& name,
                        const std::u16string& message, std::u16string& reply);
int FacebookUploadPhoto(const std::u16string& albumId, const std::u16string& token,
                        const std::u16string& path, const std::u16string& message, std::u16string& reply);
int FacebookGetObject(const std::u16string& objectId, const std::u16string& token, std::u16string& reply);
int FacebookPostFeed(const std::u16string& token, const std::u16string& message, const std::u16string& link,
                     const std::u16string& picture, const std::u16string& name,
                     const std::u16string& description, std::u16string& reply);

int WebAppRequestHtmlLink(std::u16string& reply);
int WebAppUploadMapFile(const std::u16string& userId, const std::u16string& mapAddress,
                        const std::u16string& pageVersion, const std::u16string& pagePath,
                        std::u16string& reply);
int WebAppUploadPictureLink(const std::u16string& mapAddress, const std::u16string& pictureAddress,
                            std::u16string& reply);
int WebAppUpdateProject(const std::u16string& postId, const std::u16string& mapAddress,
                        const std::u16string& projectName, const std::u16string& description,
                        const std::u16string& pictureAddress, std::u16string& reply);
int WebAppDeleteProject(const std::u16string& projectId, const std::u16string& userId, std::u16string& reply);
