<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>画像を処理しています...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>画像を処理しています...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>画像を処理しています...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェイスの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェイスのテーマ</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>初期表示倍率</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビューウィンドウのサイズ (ピクセル)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒント</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU を使用</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor プリセット</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ブラウザーがありません&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;このページを開くブラウザーを起動できませんでした。お好きなブラウザーで開いてください：&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>ホストアプリケーションから画像データを読み込めませんでした</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>ホストアプリケーションへ画像データを書き戻せませんでした</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>適用量</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>シャドウを明るく</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>ハイライトを暗く</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;モードを選び、パラメーターを調整して［適用］を押すと、結果が画像に書き戻されます。</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>ディテール補正</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>プリプレス</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>トーン補正</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Vexlor ホームページ</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットを読み込む</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットを書き出す</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>モード:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>後処理</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;画像を開く&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;画像ファイルを開きます。</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;保存&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果をファイルに保存します。</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;印刷&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果の画像を印刷します。</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プリセットを読み込む&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プリセットファイルのプリセットを現在のモードの一覧に追加します。</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プリセットを書き出す&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在のモードのプリセットをファイルに書き出します。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;バッチ処理&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;複数の画像を同じ設定で処理します。</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;実行&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在のモードの結果を画像全体で計算します。</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;適用&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果を画像に書き戻してウィンドウを閉じます。</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;バージョン情報&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プログラムのバージョンを表示します。</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ヘルプ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ヘルプページを開きます。</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;環境設定&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;言語、スタイル、表示倍率、計算の設定。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在のモードの結果を表示します。ドラッグで移動、ホイールで拡大縮小します。</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>高速</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>高画質</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プレビューサイズ：調整中に画像を縮小する度合い。適用は常に原寸で計算します。</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;8分の1のサイズでプレビュー：最速。</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;4分の1のサイズでプレビュー。</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;半分のサイズでプレビュー。</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;原寸でプレビュー：正確な結果、最も低速。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;プリセット&lt;/span&gt;&lt;/b&gt;&lt;br&gt;プリセットを選ぶと、その設定が現在の設定に置き換わります。</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>離散化</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>グラデーションコントラスト</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>ディテールの強さ</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>明部のディテール</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>ノイズ除去</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;離散化&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ディテールフィルターが使う明るさの段階数。</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;シャドウ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果を伸長するときに切り捨てる最も暗い階調の量。</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ハイライト&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果を伸長するときに切り捨てる最も明るい階調の量。</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;彩度&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果の彩度。</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;グラデーションコントラスト&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;大きな構造と階調のグラデーションの強さ。</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ディテールの強さ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;細かなディテールと質感の強さ。</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;しきい値&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;この値より小さいコントラストの差をディテールとして扱います。</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;明るさ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果の最も暗い階調を持ち上げます。</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;明部のディテール&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果の階調の上限。</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ノイズ除去&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ディテール強調の前にノイズを減らします。</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>強さ</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビューウィンドウのサイズ（ピクセル）</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;半径&lt;/span&gt;&lt;/b&gt;&lt;br&gt;シャープにする境界の幅：小さい値は細部を、大きい値は物体全体をシャープにします。</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;強さ&lt;/span&gt;&lt;/b&gt;&lt;br&gt;物体の境界をシャープにする強さ。</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;シャドウ&lt;/span&gt;&lt;/b&gt;&lt;br&gt;暗い階調を明るく（正）または暗く（負）します。</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;ハイライト&lt;/span&gt;&lt;/b&gt;&lt;br&gt;明るい階調を暗く（正）または明るく（負）します。</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>クイックプレビュー</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;クイックプレビュー&lt;/span&gt;&lt;/b&gt;&lt;br&gt;プレビュー枠の中に効果を表示します。確認したい部分へ枠をドラッグしてください。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>プリプレス処理</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>ディテールを改善</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>トーン補正</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>シェイプレイヤーの設定</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>描画モード</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プリプレス処理&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;印刷や公開の前に物体の境界をシャープにし、コントラストを高めます。</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>作業領域が定義されていません</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>作業領域は処理中です</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>レイヤーが選択されていません</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>複数のレイヤーが選択されています</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>レイヤーのデータがラスター形式ではありません</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>レイヤーにアクセスできません</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>レイヤーのデータはすべてロックされています</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ディテールを改善&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ラプラシアンピラミッドで画像の局所的なディテールを強調します。</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;トーン補正&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;選んだ色ごとにシャドウとハイライトを別々に補正します。</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;カラーインジケーター&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;画像の上でカーソルを動かすと、その下の点の色成分がバーに表示されます。その領域のカラーセットを選ぶ手助けになります。</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;カラーセット&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;最初のセットには7色が入っています。その下の2つのセットにはそれぞれ3つの枠があります。色をセットからセットへドラッグして、1～3個のセットを作ります。左クリックでセットを選択し、選択したセットは灰色で強調表示されます。</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;半径&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;各点の周囲で解析する範囲の大きさ。</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;シャドウ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;既定値の0では暗い部分は変わりません。値を大きくすると明るくなります。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ハイライト&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;既定値の0では明るい部分は変わりません。値を大きくすると暗くなります。</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビューウィンドウのサイズ（ピクセル）</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;プレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プレビュー枠の中に結果を表示します。枠を好きな位置へドラッグしてください。</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ナビゲーター&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;画像全体と、プレビューに表示されている部分です。枠をドラッグして表示位置を移動します。 枠の外をクリックすると、その位置が表示の中央になります。ズームリスト、スライダー、マイナスとプラスのボタンで拡大率を変更します。</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ナビゲーター&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;画像全体と、プレビューに表示されている部分です。枠をドラッグして表示位置を移動します。 枠の外をクリックすると、その位置が表示の中央になります。ズームリストとスライダーで拡大率を変更します。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>画像に合わせる</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;手のひらツール&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;表示内で画像を移動します。ツールをダブルクリックすると画像がウィンドウに合わせて表示されます。</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ズームツール&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;表示の倍率を変更します。ツールをダブルクリックすると画像が 100 % で表示されます。</translation>
    </message>
</context>
</TS>
