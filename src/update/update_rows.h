#pragma once
// Language rows of the online update's state texts.

namespace vt::update {

inline constexpr int kRowDownloading = 306;
inline constexpr int kRowDownloadFailed = 307;
inline constexpr int kRowDownloadComplete = 313;
inline constexpr int kRowStartingInstaller = 314;
inline constexpr int kRowSetupStarted = 315;
inline constexpr int kRowSetupFailed = 316;
inline constexpr int kRowConnecting = 318;
inline constexpr int kRowConnectionFailed = 319;
// A downloaded file whose signature is missing or does not verify.
inline constexpr int kRowSignatureFailed = 334;

}  // namespace vt::update
