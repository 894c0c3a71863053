# Build-time settings of the client. Every value lands in one generated header
# (QXBuildConfig.h); QXConfig reads it and lets the environment override the
# service address, the signing key and the trusted CA for local runs and tests.
#
# The defaults below are development values for the local service only.
# Release builds pass their own values with -D...; none of them belongs in source.

set(QX_SERVICE_ROOT "https://127.0.0.1:8443/VelmoraFine/" CACHE STRING
    "Service root address; its path ends in VelmoraFine/")
set(QX_DEVELOPMENT_PRIVATE_KEY "DE7E10DE7E10DE7E10DE7E10DE7E10DE")
set(QX_PRIVATE_KEY "${QX_DEVELOPMENT_PRIVATE_KEY}" CACHE STRING
    "Request-signing private key, 32 upper-case hexadecimal digits (development key by default)")
set(QX_CA_CERTIFICATE "" CACHE FILEPATH
    "Extra CA certificate (PEM) trusted beside the system store, e.g. the local service's CA")
set(QX_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Application short version")

# Platform clients (development values).
set(QX_PUSH_APP_KEY        "0123456789abcdef01234567" CACHE STRING "Push client application key")
set(QX_PUSH_CHANNEL        "Publish channel"          CACHE STRING "Push client channel")
set(QX_PUSH_PRODUCTION     ON                         CACHE BOOL   "Push client production environment")
set(QX_SHARE_APP_KEY       "0123456789abc"            CACHE STRING "Sharing kit application key")
set(QX_WECHAT_APP_ID       "wx0123456789abcdef"       CACHE STRING "WeChat application identifier")
set(QX_WECHAT_APP_SECRET   "0123456789abcdef0123456789abcdef" CACHE STRING "WeChat application secret")
set(QX_QQ_APP_ID           "1100000000"               CACHE STRING "QQ application identifier")
set(QX_QQ_APP_KEY          "DevKey0123456789"         CACHE STRING "QQ application key")
set(QX_WEIBO_APP_KEY       "1000000000"               CACHE STRING "Weibo application key")
set(QX_WEIBO_APP_SECRET    "0123456789abcdef0123456789abcdef" CACHE STRING "Weibo application secret")
set(QX_WEIBO_REDIRECT_URL  "https://127.0.0.1/weibo/callback" CACHE STRING "Weibo redirect address")
set(QX_SMS_APP_KEY         "0123456789abc"            CACHE STRING "SMS verification application key")
set(QX_SMS_APP_SECRET      "0123456789abcdef0123456789abcdef" CACHE STRING "SMS verification application secret")
set(QX_ANALYTICS_APP_KEY   "0123456789abcdef01234567" CACHE STRING "Analytics application key")
set(QX_ANALYTICS_CHANNEL   "App Store"                CACHE STRING "Analytics channel")

if(QX_PUSH_PRODUCTION)
  set(QX_PUSH_PRODUCTION_VALUE true)
else()
  set(QX_PUSH_PRODUCTION_VALUE false)
endif()

set(QX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/QXBuildConfig.h.in
               ${QX_GENERATED_DIR}/QXBuildConfig.h @ONLY)

add_library(qx_build_config INTERFACE)
target_include_directories(qx_build_config INTERFACE ${QX_GENERATED_DIR})
