#pragma once
// The installer's password edits show every character as "*".
class QLineEdit;

void ShowPasswordAsStars(QLineEdit *edit);
