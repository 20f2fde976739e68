#pragma once

class QWidget;

// The message of a Flickr or locr result code in an error box (none for codes without one); GUI
// thread only (an upload hands its results over, see CPDlgThread::AfterWork). Returns the code.
int ShowFlickrError(int code, QWidget* parent = nullptr);
int ShowLocrError(int code, QWidget* parent = nullptr);
// The Flickr upload run's message of a code.
int ShowFlickrUploadError(int code, QWidget* parent = nullptr);
