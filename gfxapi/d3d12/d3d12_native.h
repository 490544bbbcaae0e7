#pragma once
// The Direct3D 12 API types. Include DirectX headers only through this file.
//
// Off Windows the DirectX headers need their Windows type adapter first and take
// interface ids from their id table in place of the compiler's __uuidof. The Direct3D 12
// implementation there (vkd3d) is built with the Windows x64 calling convention for its
// COM methods and exported functions, while the adapter declares them with none: the
// convention macros are set to ms_abi before any interface is declared, so calls through
// these types reach vkd3d with the arguments where it reads them.
#ifndef _WIN32
#include <basetsd.h> // the adapter's own definitions, which the lines below replace
#undef __stdcall
#undef STDMETHODCALLTYPE
#undef STDAPICALLTYPE
#undef WINAPI
#if defined(__x86_64__)
#define D3D12_NATIVE_CALL __attribute__((ms_abi))
#else
#define D3D12_NATIVE_CALL
#endif
#define __stdcall D3D12_NATIVE_CALL
#define STDMETHODCALLTYPE D3D12_NATIVE_CALL
#define STDAPICALLTYPE D3D12_NATIVE_CALL
#define WINAPI D3D12_NATIVE_CALL
#include <wsl/winadapter.h>
#else
#define D3D12_NATIVE_CALL __stdcall
#endif
#include <directx/d3d12.h>
#ifndef _WIN32
#include <dxguids/dxguids.h>
#endif
