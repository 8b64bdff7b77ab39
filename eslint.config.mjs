// The linter of the JavaScript (`make format-check`): its recommended rules, the page's
// modules in the browser and the rest in node.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build*/', 'node_modules/']},
  js.configs.recommended,
  {files: ['web/src/**/*.js'], languageOptions: {globals: globals.browser}},
  {files: ['**/*.mjs'], languageOptions: {globals: globals.node}},
];
