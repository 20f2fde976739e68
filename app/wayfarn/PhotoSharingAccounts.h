#pragma once

#include <list>
#include <string>

#include "wayfarn/CFlickrAuth.h"
#include "wayfarn/CLocrAuth.h"

// Stores a signed-in Flickr account as the active one: a new user name is appended, a listed one
// keeps its stored record (and its stored token).
void StoreFlickrAccount(const CFlickrAuth_C& account);
// Stores a checked locr account as the active one, appended also when its name is listed.
void StoreLocrAccount(const CLocrAuth_C& account);
// Removes the first account of the name and leaves no account active; false when none has it.
bool RemoveLocrAccount(const std::u16string& name);
bool RemoveFlickrAccount(const std::u16string& name);

// True while no account is stored or no account is active.
bool FlickrAccountMissing();
bool LocrAccountMissing();

// The message of a Flickr or locr result code; empty for codes without one (0, 7 for Flickr,
// above 8). 8 (kSigningUnavailable) says why requests cannot be signed.
std::u16string FlickrErrorText(int code);
// The upload run's message: a failure status of the service means the upload failed.
std::u16string FlickrUploadErrorText(int code);
std::u16string LocrErrorText(int code);
