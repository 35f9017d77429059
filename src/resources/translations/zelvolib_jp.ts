<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>名前を付けて画像を保存</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>プログラムについて</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;画像を開く&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;処理する画像を開きます。このボタンを右クリックすると、最近使ったファイルの一覧が表示されます。&lt;br&gt;画像をプログラムの作業領域にドラッグすることもできます。</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;名前を付けて画像を保存&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;処理した画像を保存するための&lt;b&gt;名前を付けて保存&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;印刷&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;印刷&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;ヘルプ&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ヘルプファイルはプログラムのインストール時にコンピューターにコピーされます。&lt;br&gt;このボタンを押すとプログラムのヘルプが開きます。ショートカットキーは&lt;b&gt;F1&lt;/b&gt;です。</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;プログラムについて&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プログラムのバージョンとウェブサイトのアドレスを示すウィンドウを開きます。</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;適用&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;結果を画像に適用してプラグインを閉じます。</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;環境設定&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プログラムのオプションを変更する&lt;b&gt;環境設定&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;実行&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在の設定で画像処理を開始します。&lt;br&gt;ほかのパラメーターを変更した場合は、新しい設定で画像を処理し直すためにもう一度ボタンを押してください。</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;キャンセル&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;変更を保存せずにプラグインを閉じるには、このボタンをクリックします。</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;元に戻す&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;直前の操作を取り消します。複数の操作を続けて取り消すことができます。</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;やり直し&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;最後に取り消した操作をやり直します。複数の操作を続けてやり直すことができます。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;バッチ処理&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;一連の画像を自動的に処理する&lt;b&gt;バッチ処理&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;共有&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プログラムから画像をソーシャルネットワークに投稿できます。</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>適用しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>%1 に変更を適用しますか?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>変更を適用しますか?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>質問、警告またはメッセージ</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>現在のカラーモデルの成分：スライダーをドラッグするか値を入力します</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>色を選択</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>画像表示モードを設定</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>元の画像と結果の位置を入れ替える</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>メインウィンドウの背景色を変更</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>ハードウェアアクセラレータを初期化できません:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D グラフィックアクセラレータが見つかりません。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>ビデオカード &lt;%1&gt; は必要な機能をサポートしていません:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> テクスチャサイズが小さすぎます: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> ブレンドステージが不足しています: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> サポートされていないテクスチャ形式: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
ログファイル &quot;ZELVO.log&quot; を support@zelvo.example までお送りください
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>処理後</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>処理前</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>パーセント</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>, °</source>
        <translation>, °</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>ZELVO ウェブサイト</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>ZELVO について</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>コンパイルの進行状況</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>GPU アクセラレーションを準備しています...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>処理をキャンセルします。よろしいですか?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>処理はキャンセルされました。しばらくお待ちください。</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>グレー</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1（クラシック）</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>このプリセットを上書きしますか?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>このプリセットを削除しますか?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;プリセット&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;内蔵または保存済みのプリセットを選択します。リストを開くと各プリセットのプレビューが表示されます。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;プリセットを保存&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;現在の設定を、リストに入力した名前でユーザープリセットとして保存します。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;プリセットを削除&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;選択したユーザープリセットを削除します。内蔵プリセットは残ります。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;リセット&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;設定を選択中のプリセットに戻します。&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>ユーザープリセット</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>モード: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>読み込み前にすべて削除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>同じ名前のプリセットがある場合</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>名前を変えて追加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>プリセットの読み込み</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>プリセットの保存</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>このファイルにはプリセットがありません。</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>書き出すユーザープリセットがありません。</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>プリセットを書き出す</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>プリセットを読み込む</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>カスタムプリセットを削除</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>カスタムプリセットを保存</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>カスタムプリセットの保存を取り消す</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>プリセット名「%1」は予約されています</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>プリセット「%1」は既に存在します。上書きしますか?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>このプリセットファイルは別のエフェクト用です</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>インポート前にすべて削除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>プリセット名が既に使われている場合:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>名前を変えて追加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;お知らせ&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;プログラムに関する最新ニュースを表示するお知らせパネルを開きます。</translation>
    </message>
</context>
<context>
    <name>GuideTool</name>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>新しいガイド</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>ニュースを取得できませんでした。</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>図形の塗り</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>線</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;色&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると［色の選択］ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>整列</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大・縮小</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>1 行目のインデント</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;角度&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;効果が画像に広がる方向の線の傾斜角度を設定します。値が 0 または 180 のときはぼかしが水平に、90 のときは垂直になります。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>既定値</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較（暗）</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>焼き込み（リニア）</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>カラー比較（暗）</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較（明）</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き（リニア）</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>カラー比較（明）</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>リニアライト</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>ビビッドライト</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>ピンライト</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>ハードミックス</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>輝度</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;通過&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;グループに対して選択できます。グループ内のレイヤーは、グループ化されていないかのように互いに、また下のレイヤーと作用します。</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;通常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーとは作用しません。不透明度だけで合成されます。</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ディザ合成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;不透明度が 100% 未満のときに働きます。不透明度を下げると、上のレイヤーのピクセルがランダムに隠れます。</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;比較（暗）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが画像を暗くします。暗いピクセルは残り、白は透明になります。</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;乗算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが下のレイヤーを暗くします。白は透明になります。</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの暗いピクセルを上のレイヤーのカラーと合成してコントラストを上げます。白は透明になります。乗算よりも影が強くなります。</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;焼き込み（リニア）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;焼き込みカラーと同様ですが、より穏やかです。</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー比較（暗）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上と下のピクセルのうち暗い方を表示します。</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;比較（明）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーの明るい部分が下の暗い部分に置き換わります。黒は透明になります。</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スクリーン&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが下のレイヤーを明るくします。黒は透明になります。</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;覆い焼きカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;コントラストを下げて下の画像を明るくします。黒は透明になります。スクリーンよりも効果が強くなります。</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;覆い焼き（リニア）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;覆い焼きカラーと同様ですが、より弱くなります。</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー比較（明）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上と下のピクセルのうち明るい方を表示します。</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;オーバーレイ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ピクセルの明るさに応じて乗算とスクリーンを組み合わせます。</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ソフトライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが 50% グレーより明るい部分では下のレイヤーを明るくし、暗い部分では暗くします。ニュートラルグレーは影響しません。</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ハードライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ニュートラルグレーより暗い部分は乗算、明るい部分はスクリーンになります。ソフトライトよりコントラストが強くなります。</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;リニアライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが 50% グレーより明るいか暗いかに応じて、明るさによって明るくまたは暗くします。</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ビビッドライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが 50% グレーより暗いか明るいかに応じて、コントラストによって暗くまたは明るくします。</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ピンライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが 50% グレーより明るい部分では下の暗いピクセルを、暗い部分では下の明るいピクセルを置き換えます。</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ハードミックス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;2 つの値の合計に応じて各チャンネルが 0 または 255 になり、ポスタリゼーションのような結果になります。</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;差の絶対値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーの階調の差を表示します。白は下のレイヤーを反転し、黒は変化させません。</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;差の絶対値と同様ですが、コントラストが低くなります。中間調はグレーになります。</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;減算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値の差です。負の結果は黒になります。</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの値を上のレイヤーの値で割ります。自分自身のコピーに適用したレイヤーは白になります。</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの明るさと彩度、上のレイヤーの色相を持つ結果になります。</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの明るさと色相、上のレイヤーの彩度を持つ結果になります。</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの明るさ、上のレイヤーの色相と彩度を持つ結果になります。画像の調色に便利です。</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;輝度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーの色相と彩度、上のレイヤーの明るさを持つ結果になります。</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>明るさでブレンド</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
</context>
</TS>
