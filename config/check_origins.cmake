# The two origins named in the content security policy are settings of the build. A value that is
# not a bare origin of the right scheme would silently break the policy, so configuring stops.
# Also runs on its own: cmake -DMOSSFERN_IPC_ORIGIN=... -DMOSSFERN_ANALYTICS_ORIGIN=... -P check_origins.cmake
function(mossfern_check_origin name scheme)
  set(value "${${name}}")
  if(NOT value MATCHES "^${scheme}://[A-Za-z0-9.-]+(:[0-9]+)?$")
    message(FATAL_ERROR "${name} must be a bare ${scheme} origin such as ${scheme}://example.org, without path or blanks: '${value}'")
  endif()
endfunction()

mossfern_check_origin(MOSSFERN_IPC_ORIGIN http)
mossfern_check_origin(MOSSFERN_ANALYTICS_ORIGIN https)
