// The node build reads its wasm from the real file system (node's fetch takes no file paths),
// and sees the environment of the shell that runs it, as the native program does.
var fetch;
Module.preRun = (Module.preRun || []).concat(() => {
  if (typeof ENV === 'object') Object.assign(ENV, process.env);
});
