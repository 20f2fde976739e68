#pragma once

class QWidget;

// Wayfarn's main window as the commands see it: set by the frame when it is made, cleared when it
// goes; none when it does not exist.
QWidget* GetAppMainFrame();
void SetAppMainFrame(QWidget* frame);
