#include "platform/win/windowplacement.h"

QRect WINDOWPLACEMENT::NormalRect() const { return {}; }
void WINDOWPLACEMENT::SetNormalRect(const QRect&) {}
QByteArray WINDOWPLACEMENT::ToBytes() const { return {}; }
std::optional<WINDOWPLACEMENT> WINDOWPLACEMENT::FromBytes(const QByteArray&) { return std::nullopt; }
BOOL GetWindowPlacement(const CWnd*, WINDOWPLACEMENT*) { return FALSE; }
BOOL SetWindowPlacement(CWnd*, const WINDOWPLACEMENT*) { return FALSE; }
