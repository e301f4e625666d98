# quavlet_copy_when_missing(<file> <directory>)
# Copies <file> into <directory> unless a file of its name is there: a copy
# already there belongs to whoever changed it since.
function(quavlet_copy_when_missing file directory)
  get_filename_component(name ${file} NAME)
  if(NOT EXISTS ${directory}/${name})
    file(COPY ${file} DESTINATION ${directory})
  endif()
endfunction()
